#include <array>
#include <vector>

#include "memory/DemoSoundTable.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/kit/Kit.h"

namespace ostravel
{
// A new instrument is never silent: the eight synthesized sounds go into bank A (and the demo
// rhythm into segment 0, Sequences).
void Kit::loadDemoSounds()
{
    // The sounds are read from the table before the lock (each instance its own copy, nothing
    // kept for the process); whatever the slots held is released after it.
    auto converted = readDemoSoundTable();

    std::array<std::vector<int16_t>, kSlotCount> released;
    {
        const OrderedLock lock(locks.callback, LockRank::callback);
        for (int slot = 0; slot < kSlotCount; ++slot)
            released[static_cast<size_t>(slot)] = kit.clear(slot);
        for (size_t sound = 0; sound < converted.size(); ++sound)
            // A refused placement drops the sound; the rest of the kit still loads.
            kit.store(static_cast<int>(sound), converted[sound], kDemoSounds[sound].name);
    }
}
} // namespace ostravel
