#pragma once

namespace ostravel
{
// The part of a sample a pad plays: [start, end), of which the last loopLength samples repeat.
struct PlayRange
{
    int start = 0;
    int end = 0;
    int loopLength = 0;
};

// The play range of a sample of n samples (n >= 1) for the pad's start, end and loop fractions.
// Products are taken in single precision and truncated, exactly as the voices, the trim commit
// and the waveform view all expect, so the three always agree on which samples sound.
PlayRange computePlayRange(float startFraction, float endFraction, float loopFraction, int n) noexcept;
} // namespace ostravel
