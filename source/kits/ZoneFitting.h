#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/MachineConstants.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
// Fitting a whole kit of converted sounds into the four zones at once. When they do not fit as
// they are, every sound longer than one common length is shortened to it, that length as long
// as the zones allow: the longest sounds lose the least they can, the shorter ones nothing.

// Sounds are never shortened below this (50 ms of memory time)...
inline constexpr int kShortestFittedLength = static_cast<int>(0.05 * kMemoryRate);
// ...and every slot can always have that much: eight sounds of an eighth of a zone per zone.
static_assert(kSlotCount / kZoneCount * (kZoneCapacity / (kSlotCount / kZoneCount)) <= kZoneCapacity &&
                  kZoneCapacity / (kSlotCount / kZoneCount) >= kShortestFittedLength,
              "every slot can hold 50 ms");

// A shortened sound fades out over its last 10 ms of memory time, so it ends without a click.
inline constexpr int kFadeLength = static_cast<int>(0.01 * kMemoryRate);

struct ZoneFit
{
    int lengthLimit = kZoneCapacity;     // sounds longer than this are shortened to it
    std::array<int, kSlotCount> zones{}; // the zone of each slot with a sound, -1 for none
};

// The longest common limit under which `lengths` (0 for a slot without a sound, at most one
// zone each) pack into the zones, and the zone of each: largest first, each into the first zone
// with room (lowest slot first among equals).
ZoneFit fitIntoZones(const std::array<int, kSlotCount>& lengths);

// Keeps the first `length` values and fades the last kFadeLength of them (or all, when fewer)
// linearly towards zero; the values before the fade stay exactly as they were.
void shortenWithFade(std::vector<int16_t>& samples, int length);
} // namespace ostravel
