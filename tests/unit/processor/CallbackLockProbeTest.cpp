#include <array>
#include <thread>

#include <gtest/gtest.h>

#include "processor/CallbackLockProbe.h"
#include "processor/LockOrder.h"
#include "processor/Quarnel.h"

using namespace ostravel;

namespace
{
// Counts what it is told and checks, each time, that no other thread can take the lock then.
class CountingProbe final : public CallbackLockProbe
{
public:
    explicit CountingProbe(const juce::CriticalSection& watched)
        : lock(watched)
    {
    }

    void taken() noexcept override
    {
        ++takings;
        heldWhenTold = heldWhenTold && !freeForAnotherThread();
    }

    void releasing() noexcept override
    {
        ++releases;
        heldWhenTold = heldWhenTold && !freeForAnotherThread();
    }

    int takings = 0;
    int releases = 0;
    bool heldWhenTold = true;

private:
    bool freeForAnotherThread() const
    {
        bool free = false;
        std::thread(
            [&]
            {
                free = lock.tryEnter();
                if (free)
                    lock.exit();
            })
            .join();
        return free;
    }

    const juce::CriticalSection& lock;
};

// Installs a probe for one scope.
class InstalledProbe
{
public:
    explicit InstalledProbe(CallbackLockProbe& probe) { callbackLockProbe.store(&probe); }
    ~InstalledProbe() { callbackLockProbe.store(nullptr); }
    InstalledProbe(const InstalledProbe&) = delete;
    InstalledProbe& operator=(const InstalledProbe&) = delete;
};
} // namespace

// Only the callback lock is shown to the probe, once per OrderedLock (a re-entered one again),
// each time with the lock held.
TEST(CallbackLockProbe, IsToldOfEveryTakingOfTheCallbackLockWhileItIsHeld)
{
    struct Case
    {
        std::array<LockRank, 2> ranks;
        int told;
    };
    for (const auto& c : {Case{{LockRank::editOrder, LockRank::stateOrder}, 0},
                          Case{{LockRank::stateOrder, LockRank::callback}, 1},
                          Case{{LockRank::callback, LockRank::callback}, 2}})
    {
        juce::CriticalSection lock;
        CountingProbe probe(lock);
        {
            const InstalledProbe installed(probe);
            const OrderedLock outer(lock, c.ranks[0]);
            const OrderedLock inner(lock, c.ranks[1]);
        }
        EXPECT_EQ(probe.takings, c.told);
        EXPECT_EQ(probe.releases, c.told);
        EXPECT_TRUE(probe.heldWhenTold);
    }
}

// The probe read when a lock is taken is the one told of its release: removing it in between
// still tells it, and one installed in between is not told of a hold it never saw begin.
TEST(CallbackLockProbe, TheProbeThatSawAHoldBeginIsTheOneToldOfItsEnd)
{
    juce::CriticalSection lock;
    CountingProbe first(lock), second(lock);
    {
        callbackLockProbe.store(&first);
        const OrderedLock hold(lock, LockRank::callback);
        callbackLockProbe.store(&second);
    }
    callbackLockProbe.store(nullptr);
    EXPECT_EQ(first.takings, 1);
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.takings, 0);
    EXPECT_EQ(second.releases, 0);
}

// The processor's commands take their critical sections through OrderedLock, so a measuring
// program sees them.
TEST(CallbackLockProbe, SeesTheCriticalSectionsOfTheProcessorsCommands)
{
    Quarnel processor;
    CountingProbe probe(processor.getCallbackLock());
    {
        const InstalledProbe installed(probe);
        processor.instrument().sequences().toggleStep(0, 3, 5);
        juce::MemoryBlock state;
        processor.getStateInformation(state);
    }
    EXPECT_GE(probe.takings, 2);
    EXPECT_EQ(probe.releases, probe.takings);
    EXPECT_TRUE(probe.heldWhenTold);
}
