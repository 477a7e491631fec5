#pragma once

#include <cstdint>

namespace ostravel
{
// One of the eight playback voices; voice v always feeds output v + 1.
struct Voice
{
    int pad = -1;          // slot being played; -1 until the voice first plays
    double position = 0.0; // read position in memory samples
    double step = 1.0;     // position increment per memory tick (pitch ratio)
    double time = 0.0;     // seconds since the trigger, counted in memory ticks
    float gain = 0.0f;     // amplitude x pad level
    float decay = 2.5f;    // pad decay in seconds
    int start = 0;         // first sample of the play range
    int end = 0;           // one past the last sample of the play range
    int loopLength = 0;    // samples at the end of the range that repeat; 0 = one-shot
    bool active = false;
    bool reverse = false;
    // How many hits the voice has started, so that a view that looks now and then can tell a new
    // hit from the one it saw, however short the sound (it wraps, which is harmless).
    std::uint32_t starts = 0;
};
} // namespace ostravel
