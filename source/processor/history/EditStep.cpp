/*
 * Adds up a step's memory from element counts, not capacities, so moving a step in and out of the
 * history does not change its figure.
 */
#include "processor/history/EditStep.h"

namespace ostravel
{
size_t EditStep::heldBytes() const noexcept
{
    size_t total = sizeof(EditStep);
    for (const auto& pad : pads)
        total += sizeof(PadEdit) +
                 (pad.before.slot.samples.size() + pad.after.slot.samples.size()) * sizeof(int16_t);
    total += parameters.size() * sizeof(ParameterEdit);
    total += segments.size() * sizeof(SegmentEdit);
    if (chain)
        total += (chain->before.size() + chain->after.size()) * sizeof(int);
    // Both documents count in full, so kit steps can fill the byte limit quickly.
    if (kit)
        total += kit->before.getSize() + kit->after.getSize();
    return total;
}
} // namespace ostravel
