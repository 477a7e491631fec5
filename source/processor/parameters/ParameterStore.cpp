/*
 * Reads a pad's raw atomics into a plain settings value, one load per field; a slot out of range
 * is clamped to the nearest pad.
 */
#include "processor/parameters/ParameterStore.h"

#include "engine/Rounding.h"

namespace ostravel
{
PadSettings ParameterStore::padSettings(int slot) const noexcept
{
    const auto& pad = rawValues.pads[static_cast<size_t>(juce::jlimit(0, kSlotCount - 1, slot))];
    PadSettings settings;
    settings.level = pad.level->load();
    settings.tune = pad.tune->load();
    settings.decay = pad.decay->load();
    // Shifted down by one after rounding: a raw 3 gives 2.
    settings.output = roundHalfEven(pad.out->load()) - 1;
    settings.start = pad.start->load();
    settings.end = pad.end->load();
    settings.loop = pad.loop->load();
    settings.reverse = pad.reverse->load() > 0.5f;
    return settings;
}
} // namespace ostravel
