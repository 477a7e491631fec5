#pragma once

#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/SoundEngine.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
// Zone accounting and placement over the engine's 32 slots. None of these take a lock: the
// caller holds the processor's callback lock, because the voices read the slots.
//
// Buffers leave the slots by exchange: whatever a slot gave up (or a refused sample) goes back
// to the caller, so the caller can release it after letting go of the lock.

// Samples charged to a zone, skipping one slot (-1 skips none).
int zoneUsage(const SoundEngine& engine, int zone, int excludedSlot) noexcept;

// Places a sample into a slot: in the slot's current zone when it fits there without the old
// sample, otherwise in the first zone with room. On success all voices are stopped, the
// sample is moved in and `samples` receives the slot's previous buffer. Refuses (false, every
// slot untouched) an out-of-range slot, an empty or over-long sample, or one that fits no zone.
bool storeSample(SoundEngine& engine, int slot, std::vector<int16_t>& samples, const juce::String& name);

// Puts `samples` (the slot's previous buffer comes back in it), `name` and `zone` into a valid
// slot, stopping every voice first; the caller has checked that the zone has room.
void placeSample(SoundEngine& engine, int slot, std::vector<int16_t>& samples, const juce::String& name,
                 int zone);

// Stops all voices and empties the slot; returns the buffer the slot held, so the caller can
// release it after letting go of the lock.
[[nodiscard]] std::vector<int16_t> clearSlot(SoundEngine& engine, int slot);
} // namespace ostravel
