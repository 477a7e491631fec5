#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostravel
{
class OfflineInstrument;

// The instrument played offline as a host plays it: block by block under the callback lock,
// MIDI at its samples, then a tail until the sound has died away.
// The renderer's whole render and the one hit a pad dragged out of the panel hands over both
// run through this one loop, so that the two give the same samples.

// One MIDI event on the render's sample clock.
struct ScheduledMidi
{
    int64_t sample = 0; // from the start of the render
    juce::MidiMessage message;
};

// Receives the rendered audio in order. Channels 0 and 1 carry the Mix; with stems, channels
// 2..9 carry "Channel 1".."Channel 8".
class RenderSink
{
public:
    virtual ~RenderSink() = default;
    // False stops the render (a file could not be written).
    virtual bool write(const juce::AudioBuffer<float>& audio, int numSamples) = 0;
};

namespace RenderTiming
{
// A 24-bit file stores a value below half its step as 0: the output is silent below this.
inline constexpr float silence = 1.0f / 16777216.0f;
// The tail ends once every voice has finished and the output stayed silent this long, so a
// filter still ringing through a zero crossing is not taken for silence.
inline constexpr double silentRunSeconds = 0.1;
// The block size of an offline render unless it asks for another.
inline constexpr int defaultBlockSize = 512;
// The longest the sound can ring on after the last event: what the plug-in tells its host
// (Quarnel::getTailLengthSeconds) and where an offline render's tail stops at the latest.
inline constexpr double tailLimitSeconds = 5.0;
} // namespace RenderTiming

struct OfflinePass
{
    double sampleRate = 48000.0;
    int blockSize = RenderTiming::defaultBlockSize;
    bool stems = false;              // also render the direct outputs "Channel 1".."Channel 8"
    int64_t sequenceStop = 0;        // one past the last sample of a sequence; 0 without one
    std::vector<ScheduledMidi> midi; // in time order
};

struct RenderResult
{
    int64_t length = 0;    // samples given to the sink
    int64_t eventsEnd = 0; // one past the end of the sequence and the last MIDI event
    float peak = 0.0f;     // of the Mix, as a gain
    bool written = true;   // false when the sink refused a block
};

// Called before each block with its first sample and its length, so that a transport can say
// where the block lies.
using BlockStart = std::function<void(int64_t start, int numSamples)>;

// Plays `pass` on an instrument that has not been prepared yet (its kit loaded), in host sync with
// `transport` as its play head, calling `progress` with the part of the events done (0..1)
// after each block. The direct outputs are on, as mono channels after the Mix, only with stems;
// the input is off.
RenderResult playOffline(OfflineInstrument& offline, const OfflinePass& pass, juce::AudioPlayHead& transport,
                         const BlockStart& beginBlock, RenderSink& sink,
                         const std::function<void(double)>& progress = {});
} // namespace ostravel
