/*
 * Rewrites one pad's row in place, setting each step's cell and detail together so that no nudge,
 * chance or repeats outlive the hit they belonged to.
 */
#include "sequencer/PadRowEdits.h"

#include <array>

namespace ostravel
{
namespace PadRowEdits
{
void clear(Segment& segment, int slot) noexcept
{
    for (int step = 0; step < segment.stepCount(); ++step)
    {
        segment.cell(slot, step) = 0;
        segment.detail(slot, step) = {};
    }
}

void shift(Segment& segment, int slot, int direction) noexcept
{
    const int steps = segment.stepCount();
    // Each hit moves with its detail.
    std::array<uint8_t, Segment::maxSteps> row{};
    std::array<StepDetail, Segment::maxSteps> details{};
    // The whole row is copied first, since writing a step straight into its neighbour would
    // overwrite a hit not yet moved.
    for (int step = 0; step < steps; ++step)
    {
        row[static_cast<size_t>(step)] = segment.cell(slot, step);
        details[static_cast<size_t>(step)] = segment.detail(slot, step);
    }
    // One step earlier is written as `steps - 1` later, which keeps the modulo from going
    // negative: of 16 steps, step 0 goes to (0 + 15) % 16 = 15.
    const int by = direction < 0 ? steps - 1 : 1;
    for (int step = 0; step < steps; ++step)
    {
        segment.cell(slot, (step + by) % steps) = row[static_cast<size_t>(step)];
        segment.detail(slot, (step + by) % steps) = details[static_cast<size_t>(step)];
    }
}

uint8_t rowVelocity(const Segment& segment, int slot) noexcept
{
    for (int step = 0; step < segment.stepCount(); ++step)
        if (const auto value = segment.cell(slot, step); value != 0)
            return value;
    return fillVelocity;
}

void fill(Segment& segment, int slot, const std::vector<bool>& pattern) noexcept
{
    // Read before the loop, which overwrites the hits it comes from.
    const auto velocity = rowVelocity(segment, slot);
    const auto length = pattern.size();
    for (int step = 0; step < segment.stepCount(); ++step)
    {
        // The length test comes first, so an empty pattern never divides by zero.
        const bool hit = length > 0 && pattern[static_cast<size_t>(step) % length];
        segment.cell(slot, step) = hit ? velocity : 0;
        segment.detail(slot, step) = {}; // a new rhythm, of plain hits
    }
}
} // namespace PadRowEdits
} // namespace ostravel
