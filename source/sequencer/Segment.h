#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/MachineConstants.h"
#include "sequencer/StepDetail.h"

namespace ostravel
{
// The segment store's geometry: 100 segments of one to four bars of sixteenth steps.
inline constexpr int kSegmentCount = 100;
inline constexpr int kHighestSegment = kSegmentCount - 1;
inline constexpr int kStepsPerBar = 16;
inline constexpr int kMaxBars = 4;

// One pattern: a velocity cell for each pad slot on each of 64 sixteenth steps, and a length of
// one to four bars. Steps past the length keep their hits but are not played. Each cell has its
// detail (chance, repeats, nudge) and the segment its humanize and seed; a segment whose detail
// is all default plays exactly as plain velocity cells.
struct Segment
{
    static constexpr int maxSteps = kMaxBars * kStepsPerBar; // 64
    static constexpr int cellCount = kSlotCount * maxSteps;  // 2048

    std::array<uint8_t, cellCount> cells{}; // 0 = no hit, 1..127 = hit with velocity value / 127
    int bars = 1;
    std::array<StepDetail, cellCount> details{};
    SegmentHumanize humanize{};

    static constexpr int cellIndex(int pad, int step) noexcept { return pad * maxSteps + step; }
    uint8_t cell(int pad, int step) const noexcept
    {
        return cells[static_cast<std::size_t>(cellIndex(pad, step))];
    }
    uint8_t& cell(int pad, int step) noexcept
    {
        return cells[static_cast<std::size_t>(cellIndex(pad, step))];
    }

    // The steps that play. The cell grid holds four bars, so whatever `bars` holds, the count
    // stays within it: reading past it would play another pad's steps or leave the array.
    int stepCount() const noexcept { return std::clamp(bars, 1, kMaxBars) * kStepsPerBar; }

    // Whether a step that plays holds a hit of any pad.
    bool holdsHits() const noexcept
    {
        for (int pad = 0; pad < kSlotCount; ++pad)
            for (int step = 0; step < stepCount(); ++step)
                if (cell(pad, step) != 0)
                    return true;
        return false;
    }

    const StepDetail& detail(int pad, int step) const noexcept
    {
        return details[static_cast<std::size_t>(cellIndex(pad, step))];
    }
    StepDetail& detail(int pad, int step) noexcept
    {
        return details[static_cast<std::size_t>(cellIndex(pad, step))];
    }

    // Whether any cell or the segment itself has detail that differs from the defaults.
    bool holdsDetail() const noexcept
    {
        if (!humanize.isPlain())
            return true;
        for (const auto& d : details)
            if (!d.isPlain())
                return true;
        return false;
    }

    bool operator==(const Segment&) const = default;
};

using SegmentStore = std::array<Segment, kSegmentCount>;
} // namespace ostravel
