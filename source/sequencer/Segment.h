#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One pattern: a velocity cell for each of the 32 pads on each of 64 sixteenth steps, and a
// length of one to four bars. Steps past the length keep their hits but are not played.
struct Segment
{
    static constexpr int padCount = 32;
    static constexpr int maxSteps = 64;
    static constexpr int cellCount = padCount * maxSteps; // 2048
    static constexpr int stepsPerBar = 16;

    std::array<uint8_t, cellCount> cells{}; // 0 = no hit, 1..127 = hit with velocity value / 127
    int bars = 1;

    static constexpr int cellIndex(int pad, int step) noexcept { return pad * maxSteps + step; }
    uint8_t cell(int pad, int step) const noexcept
    {
        return cells[static_cast<std::size_t>(cellIndex(pad, step))];
    }
    uint8_t& cell(int pad, int step) noexcept
    {
        return cells[static_cast<std::size_t>(cellIndex(pad, step))];
    }
    int stepCount() const noexcept { return bars * stepsPerBar; }
};

inline constexpr int kSegmentCount = 100;
using SegmentStore = std::array<Segment, kSegmentCount>;
