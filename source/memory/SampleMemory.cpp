#include "memory/SampleMemory.h"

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
