#pragma once

#include <cstdint>
#include <vector>

#include "engine/SoundEngine.h"
#include "memory/MemoryLayout.h"

// Zone accounting and placement over the engine's 32 slots. None of these take a lock: the
// caller holds the processor's callback lock while the slots may be read by the voices.

// Samples charged to a zone, skipping one slot (-1 skips none).
int zoneUsage(const SoundEngine& engine, int zone, int excludedSlot) noexcept;
