#pragma once

#include <array>
#include <cstdint>

#include "sequencer/Segment.h"

namespace ostravel
{
// One bar of a segment as copied: every pad's sixteen cells with their detail, to be pasted into
// a bar of the same or another segment.
struct BarCopy
{
    std::array<uint8_t, kSlotCount * kStepsPerBar> cells{};
    std::array<StepDetail, kSlotCount * kStepsPerBar> details{};

    static constexpr std::size_t index(int slot, int step) noexcept
    {
        return static_cast<std::size_t>(slot * kStepsPerBar + step);
    }
    bool operator==(const BarCopy&) const = default;
};

// Bar `bar` of `segment` (0..3; beyond, the nearest), whether or not it plays.
BarCopy copyBar(const Segment& segment, int bar) noexcept;

// `copy` put over bar `bar` of `segment` (0..3; beyond, the nearest), every cell of the bar replaced; the bar
// count stays.
void pasteBar(Segment& segment, int bar, const BarCopy& copy) noexcept;
} // namespace ostravel
