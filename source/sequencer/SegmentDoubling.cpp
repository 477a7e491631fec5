/*
 * Copies each slot's playing steps, cells and details alike, into the stretch after them, then
 * doubles the length.
 */
#include "sequencer/SegmentDoubling.h"

namespace ostravel
{
bool doubleSegment(Segment& segment) noexcept
{
    const int bars = segment.bars;
    if (bars < 1 || bars * 2 > kMaxBars)
        return false;
    const int steps = segment.stepCount();
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < steps; ++step)
        {
            // Empty cells are copied too, so hits kept past the old length are overwritten; with
            // one bar, step 3 lands on 19.
            segment.cell(slot, steps + step) = segment.cell(slot, step);
            segment.detail(slot, steps + step) = segment.detail(slot, step);
        }
    segment.bars = bars * 2;
    return true;
}
} // namespace ostravel
