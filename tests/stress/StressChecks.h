#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "processor/LockOrder.h"
#include "processor/Quarnel.h"
#include "support/InstrumentTestAccess.h"
#include "support/MemoryInvariants.h"

namespace ostravel
{
// The sample memory's invariants as the processor holds them now, read under its callback lock
// from any thread but the audio thread; empty when they hold. The lock is taken as the
// processor's commands take it, so that the report's lock holds show these too.
inline std::string kitInvariantViolation(Quarnel& processor)
{
    const OrderedLock lock(processor.getCallbackLock(), LockRank::callback);
    return memoryInvariantViolation(InstrumentTestAccess::engine(processor));
}

// What one thread of the stress program expects: each failure is printed when it happens and
// fails the run at the end.
class StressChecks
{
public:
    // Every slot's room is a whole zone, written once here, so that the copy under the lock in
    // checkInvariants neither allocates nor takes a page fault.
    StressChecks()
    {
        for (auto& slot : copy.slots)
        {
            slot.samples.resize(static_cast<size_t>(kZoneCapacity));
            slot.samples.clear();
        }
    }

    void expect(bool condition, const char* message)
    {
        if (!condition)
        {
            std::fprintf(stderr, "FAILED: %s\n", message);
            failure.store(true);
        }
    }

    // The slots are copied and then checked, so that the scan of every sample holds nothing.
    // They are copied as a save copies them: under the processor's order of kit changes, which
    // every change of a slot holds, and not under the callback lock (the audio thread only reads
    // the slots), so that this program's own check does not keep the audio thread waiting.
    void checkInvariants(Quarnel& processor, const char* when)
    {
        {
            const OrderedLock order(InstrumentTestAccess::stateOrder(processor), LockRank::stateOrder);
            const auto& slots = InstrumentTestAccess::engine(processor).slots;
            for (size_t i = 0; i < slots.size(); ++i)
            {
                copy.slots[i].samples.assign(slots[i].samples.begin(), slots[i].samples.end());
                copy.slots[i].name = slots[i].name;
                copy.slots[i].zone = slots[i].zone;
            }
        }
        const auto problem = memoryInvariantViolation(copy);
        expect(problem.empty(), (juce::String(when) + ": " + problem).toRawUTF8());
    }

    bool failed() const { return failure.load(); }

private:
    std::atomic<bool> failure{false};
    SoundEngine copy; // only its slots are used
};
} // namespace ostravel
