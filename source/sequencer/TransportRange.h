#pragma once

#include <cmath>

namespace ostravel
{
// The transport the step clock follows: how far from beat 0 its position may lie and how fast
// a host's tempo may run. A host's position or tempo outside these (or no number at all: a
// broken play head, a wrapper's uninitialised defaults) is treated as one the host did not give.
//
// No session comes near 2^40 beats (thousands of years at the fastest tempo), and up to there a
// double still places a position to a thousandth of a step, while a pass count made from it
// always fits an integer.
inline constexpr double kFarthestBeat = 0x1p40;
// Hosts' tempo controls end below this; beyond it a step would last under 15 ms. A tempo of 0
// is a transport holding still.
inline constexpr double kFastestHostTempo = 1000.0;

// Whether a beat position, or a host's tempo in beats per minute, is a number within these.
inline bool isFollowableBeat(double beat) noexcept
{
    return std::abs(beat) <= kFarthestBeat;
}

inline bool isFollowableHostTempo(double bpm) noexcept
{
    return bpm >= 0.0 && bpm <= kFastestHostTempo;
}
} // namespace ostravel
