/*
 * Carries out every change to the kit's slots on the one engine record it owns, leaving single
 * stores and clears to the functions of SampleMemory. Commands check their input before they touch
 * a slot, and samples change hands by swapping vectors, so after a success the caller's vector
 * holds what the slot gave up. The undo path in storeAll relies on that swap.
 */
#include "memory/SampleKit.h"

#include <algorithm>
#include <array>
#include <utility>

#include "memory/MemoryLayout.h"
#include "memory/SampleMemory.h"
#include "memory/WrittenRoom.h"

namespace ostravel
{
std::vector<int16_t> roomForOneSample()
{
    return writtenRoom<int16_t>(static_cast<size_t>(kZoneCapacity));
}

const SampleSlot& SampleKit::slot(int index) const noexcept
{
    // An index out of range reads the nearest slot: -1 gives slot 0. The commands that change
    // slots refuse such an index or do nothing to the slots.
    return sound.slots[static_cast<size_t>(std::clamp(index, 0, kSlotCount - 1))];
}

int SampleKit::zoneUsage(int zone, int excludedSlot) const noexcept
{
    // Qualified, because the member of the same name hides the free function.
    return ostravel::zoneUsage(sound, zone, excludedSlot);
}

bool SampleKit::store(int slotIndex, std::vector<int16_t>& samples, const juce::String& name)
{
    return storeSample(sound, slotIndex, samples, name);
}

bool SampleKit::storeAll(const std::vector<int>& slotIndices, std::vector<std::vector<int16_t>>& samples,
                         const std::vector<juce::String>& names)
{
    const size_t count = slotIndices.size();
    // The limit on the count also keeps the fixed arrays below in bounds.
    if (samples.size() != count || names.size() != count || count > static_cast<size_t>(kSlotCount))
        return false;

    // What each slot held, to put back (names are shared, not copied).
    std::array<juce::String, kSlotCount> previousNames;
    std::array<int, kSlotCount> previousZones{};
    for (size_t k = 0; k < count; ++k)
    {
        // A bad index is clamped here and does no harm: store refuses it below, before its saved
        // values are used.
        const auto& previous = slot(slotIndices[k]);
        previousNames[k] = previous.name;
        previousZones[k] = previous.zone;
    }

    for (size_t k = 0; k < count; ++k)
    {
        // After a success samples[k] holds the slot's old buffer, which is what the loop below
        // installs again if a later store fails.
        if (store(slotIndices[k], samples[k], names[k]))
            continue;
        // Back, newest first, so that each slot finds the room it had.
        for (size_t j = k; j-- > 0;)
            install(slotIndices[j], samples[j], previousNames[j], previousZones[j]);
        return false;
    }
    return true;
}

std::vector<int16_t> SampleKit::clear(int slotIndex)
{
    // The voices stop even when the index is out of range; the result is then empty.
    return clearSlot(sound, slotIndex);
}

bool SampleKit::keepRange(int slotIndex, int first, int last, std::vector<int16_t>& kept) noexcept
{
    if (slotIndex < 0 || slotIndex >= kSlotCount)
        return false;
    auto& target = sound.slots[static_cast<size_t>(slotIndex)];
    const int length = static_cast<int>(target.samples.size());
    if (length == 0 || first < 0 || last > length || first >= last ||
        kept.capacity() < static_cast<size_t>(last - first))
        return false;

    // Fits the capacity checked above, so nothing is allocated. The zone needs no new check, since
    // the range is at most as long as the sample it replaces.
    kept.assign(target.samples.begin() + first, target.samples.begin() + last);
    sound.stopAllVoices();
    target.samples.swap(kept);
    return true;
}

bool SampleKit::install(int slotIndex, std::vector<int16_t>& samples, const juce::String& name, int zone)
{
    if (slotIndex < 0 || slotIndex >= kSlotCount || samples.size() > static_cast<size_t>(kZoneCapacity))
        return false;
    if (samples.empty())
    {
        // The caller's empty vector holds no buffer, so nothing is released here.
        auto previous = clear(slotIndex);
        samples.swap(previous);
        return true;
    }
    // The slot's present sample does not count, as it is about to leave: with 60000 charged by
    // other slots, 5100 samples fit and 5101 do not.
    if (zone < 0 || zone >= kZoneCount ||
        zoneUsage(zone, slotIndex) + static_cast<int>(samples.size()) > kZoneCapacity)
        return false;

    placeSample(sound, slotIndex, samples, name, zone);
    return true;
}

bool SampleKit::installAll(std::array<SampleSlot, kSlotCount>& slots) noexcept
{
    // The whole set is checked before the first swap, so a refusal leaves both sides as they were.
    // Zones are totalled from the incoming slots alone, because all the current ones leave.
    std::array<int, kZoneCount> usage{};
    for (const auto& incoming : slots)
    {
        if (incoming.samples.empty())
        {
            if (incoming.zone != -1)
                return false;
            continue;
        }
        if (incoming.zone < 0 || incoming.zone >= kZoneCount ||
            incoming.samples.size() > static_cast<size_t>(kZoneCapacity))
            return false;
        usage[static_cast<size_t>(incoming.zone)] += static_cast<int>(incoming.samples.size());
        if (usage[static_cast<size_t>(incoming.zone)] > kZoneCapacity)
            return false;
    }

    // Voices stop before the buffers they may be reading are swapped away.
    sound.stopAllVoices();
    for (size_t index = 0; index < slots.size(); ++index)
    {
        auto& current = sound.slots[index];
        current.samples.swap(slots[index].samples);
        std::swap(current.name, slots[index].name);
        std::swap(current.zone, slots[index].zone);
    }
    return true;
}

void SampleKit::exchange(SoundEngine& other, double sampleRate) noexcept
{
    // Taken before the swap, which carries it off into `other`. The kit's name is outside the
    // engine record and is not exchanged here; swapName does that.
    const auto form = sound.rendering;
    std::swap(sound, other);
    sound.rendering = form;
    sound.prepareEngine(sampleRate);
}
} // namespace ostravel
