#pragma once

#include <string>

#include "memory/MemoryLayout.h"
#include "memory/SampleMemory.h"

namespace ostravel
{
// The sample memory's invariants: a slot with samples holds 1 to 65100 of them in a zone 0..3,
// an empty slot has zone -1, no zone holds more than 65100 samples, every value is 12-bit.
// Returns what is wrong, or nothing. The caller holds the callback lock.
inline std::string memoryInvariantViolation(const SoundEngine& engine)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& s = engine.slots[static_cast<size_t>(slot)];
        const auto where = "slot " + std::to_string(slot) + ": ";
        if (s.samples.empty())
        {
            if (s.zone != -1)
                return where + "empty but charged to zone " + std::to_string(s.zone);
            continue;
        }
        if (s.samples.size() > static_cast<size_t>(kZoneCapacity))
            return where + std::to_string(s.samples.size()) + " samples";
        if (s.zone < 0 || s.zone >= kZoneCount)
            return where + "zone " + std::to_string(s.zone);
        for (const auto value : s.samples)
            if (value < kMinSampleValue || value > kMaxSampleValue)
                return where + "value " + std::to_string(value);
    }
    for (int zone = 0; zone < kZoneCount; ++zone)
        if (const int used = zoneUsage(engine, zone, -1); used > kZoneCapacity)
            return "zone " + std::to_string(zone) + " holds " + std::to_string(used);
    return {};
}
} // namespace ostravel
