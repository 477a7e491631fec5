#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/SoundEngine.h"

namespace ostravel
{
// The kit's sound: the 32 sample slots with their zones, and the engine that plays them. It
// owns the engine record; every change of a slot goes through the commands here, which keep
// the zone accounting true and stop the voices that could be reading the old samples.
//
// Threads: the audio thread renders `engine()` while it holds its owner's callback lock, and
// only reads the slots; every other thread calls the commands only while holding that lock and
// the owner's lock that orders every change of the kit (the processor's `stateOrder`). So a
// thread may read the slots while holding either one: with the order lock, no change can come
// and the audio thread's reads do not conflict. Buffers leave the slots by exchange, so that
// their owner can release them after the lock.
// A buffer with room for the longest sample a slot can hold, every page of it already written:
// made before the callback lock, it lets a command copy a sample under the lock without
// allocating or taking a page fault (either can wait on another thread).
std::vector<int16_t> roomForOneSample();

class SampleKit
{
public:
    SampleKit() { sound.resetEngine(); }

    // The engine record, for the audio callback and the owner's code under the lock.
    SoundEngine& engine() noexcept { return sound; }
    const SoundEngine& engine() const noexcept { return sound; }

    // --- Callback lock held --------------------------------------------------------------------
    const SampleSlot& slot(int index) const noexcept;
    // Samples charged to a zone, skipping one slot (-1 skips none).
    int zoneUsage(int zone, int excludedSlot = -1) const noexcept;

    // Places a sample into a slot (its current zone when it fits there without the old sample,
    // else the first zone with room); `samples` receives the slot's previous buffer. Refuses
    // (false, every slot untouched) an out-of-range slot, an empty or over-long sample, or one
    // that fits no zone.
    bool store(int slotIndex, std::vector<int16_t>& samples, const juce::String& name);

    // Stores samples[k] into slot slotIndices[k] named names[k] for every k (distinct slots), as
    // store does, or none of them: when one is refused, every slot stored before it is put back
    // as it was. Each samples[k] receives its slot's previous buffer when all were stored.
    bool storeAll(const std::vector<int>& slotIndices, std::vector<std::vector<int16_t>>& samples,
                  const std::vector<juce::String>& names);

    // Stops all voices and empties the slot; returns the buffer it held.
    [[nodiscard]] std::vector<int16_t> clear(int slotIndex);

    // Keeps samples [first, last) of a slot, in its zone, stopping every voice. `kept` must come
    // with capacity for them (nothing is allocated here) and receives the slot's previous buffer.
    // False, and nothing changed, for an empty slot or a range outside it.
    bool keepRange(int slotIndex, int first, int last, std::vector<int16_t>& kept) noexcept;

    // Puts back a slot exactly as it was, zone included (an undone or redone edit): `samples`
    // receives the slot's previous buffer. Empty samples leave the slot empty. Refuses (false,
    // nothing changed) an out-of-range slot or zone, an over-long sample, or one whose zone has
    // no room for it.
    bool install(int slotIndex, std::vector<int16_t>& samples, const juce::String& name, int zone);

    // Replaces all 32 slots at once (a whole kit opened), each with its samples, name and zone
    // as given: `slots` receives the previous slots, for their owner to release after the lock
    // (or to put back). Refuses (false, nothing changed) a set that breaks the memory's rules: a
    // sample over one zone, a zone outside 0..3 (or not -1 for an empty slot), or zones filled
    // beyond their capacity. Stops every voice; nothing is allocated.
    bool installAll(std::array<SampleSlot, kSlotCount>& slots) noexcept;

    // Exchanges the whole engine with `other` (a restored kit), then prepares the new one for
    // the host rate, so every voice and filter starts from rest. The rendering form stays this
    // kit's: it is the player's choice, not part of what was restored. `other` receives the old
    // kit.
    void exchange(SoundEngine& other, double sampleRate) noexcept;

    // The name of the kit as it was opened (a Hydrogen or SFZ kit's, or a kit file's); empty
    // for none. Exchanged rather than assigned, so that the text it held is released by the
    // caller, after the lock.
    const juce::String& name() const noexcept { return kitName; }
    void swapName(juce::String& other) noexcept { kitName.swapWith(other); }

private:
    SoundEngine sound;
    juce::String kitName;
};
} // namespace ostravel
