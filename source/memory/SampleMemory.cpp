#include "memory/SampleMemory.h"

#include <utility>

namespace ostravel
{
int zoneUsage(const SoundEngine& engine, int zone, int excludedSlot) noexcept
{
    int total = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& s = engine.slots[static_cast<size_t>(slot)];
        if (slot != excludedSlot && s.zone == zone)
            total += static_cast<int>(s.samples.size());
    }
    return total;
}

namespace
{
int chooseZone(const SoundEngine& engine, int slot, int length) noexcept
{
    // With 50000 samples of other slots in a zone, a length of 15100 just fits and 15101 does not.
    auto fits = [&](int zone) { return zoneUsage(engine, zone, slot) + length <= kZoneCapacity; };

    // A replacement stays where it is whenever it fits there; the old sample does not count.
    const int current = engine.slots[static_cast<size_t>(slot)].zone;
    if (current >= 0 && current < kZoneCount && fits(current))
        return current;

    for (int zone = 0; zone < kZoneCount; ++zone)
        if (fits(zone))
            return zone;
    return -1;
}
} // namespace

bool storeSample(SoundEngine& engine, int slot, std::vector<int16_t>& samples, const juce::String& name)
{
    // The size limit also makes the later conversion of the size to int lossless.
    if (slot < 0 || slot >= kSlotCount || samples.empty() ||
        samples.size() > static_cast<size_t>(kZoneCapacity))
        return false;

    const int zone = chooseZone(engine, slot, static_cast<int>(samples.size()));
    if (zone < 0)
        return false;

    placeSample(engine, slot, samples, name, zone);
    return true;
}

void placeSample(SoundEngine& engine, int slot, std::vector<int16_t>& samples, const juce::String& name,
                 int zone)
{
    // Voices read the slot's buffer, so they stop before it is swapped away.
    engine.stopAllVoices();
    auto& target = engine.slots[static_cast<size_t>(slot)];
    target.samples.swap(samples);
    target.name = name;
    target.zone = zone;
}

namespace
{
// The name of an empty slot, made once: assigning it under the lock shares its text (a reference
// count) where making it from the characters would allocate.
const juce::String& emptySlotName()
{
    static const juce::String name = SampleSlot{}.name;
    return name;
}
} // namespace

std::vector<int16_t> clearSlot(SoundEngine& engine, int slot)
{
    engine.stopAllVoices();
    if (slot < 0 || slot >= kSlotCount)
        return {};
    auto& target = engine.slots[static_cast<size_t>(slot)];
    target.name = emptySlotName();
    target.zone = -1;
    // The slot is left with no buffer at all; the one it held goes back to the caller.
    return std::exchange(target.samples, {});
}
} // namespace ostravel
