/*
 * Moves one bar between a segment and a free-standing copy, cell and detail together, using the
 * same slot and step order both ways.
 */
#include "sequencer/BarCopy.h"

#include <algorithm>

namespace ostravel
{
BarCopy copyBar(const Segment& segment, int bar) noexcept
{
    bar = std::clamp(bar, 0, kMaxBars - 1);
    BarCopy copy;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < kStepsPerBar; ++step)
        {
            // Step 5 of bar 2 is segment step 37 but step 5 in the copy, which therefore fits any
            // bar.
            copy.cells[BarCopy::index(slot, step)] = segment.cell(slot, bar * kStepsPerBar + step);
            copy.details[BarCopy::index(slot, step)] = segment.detail(slot, bar * kStepsPerBar + step);
        }
    return copy;
}

void pasteBar(Segment& segment, int bar, const BarCopy& copy) noexcept
{
    bar = std::clamp(bar, 0, kMaxBars - 1);
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < kStepsPerBar; ++step)
        {
            // Zero cells are written too, so an empty step in the copy clears a hit already there.
            segment.cell(slot, bar * kStepsPerBar + step) = copy.cells[BarCopy::index(slot, step)];
            segment.detail(slot, bar * kStepsPerBar + step) = copy.details[BarCopy::index(slot, step)];
        }
}
} // namespace ostravel
