#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>

#include <juce_core/juce_core.h>

#include "processor/CallbackLockProbe.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
// The instrument's locks, in the only order a thread may take them: the edit history's order,
// then the order of saves and restores, then the framework's callback lock. (The status line's
// spin lock is taken alone, and the audio thread takes only the callback lock.) Taking a lock
// while holding one that comes after it could deadlock against a thread taking both the right
// way round.
enum class LockRank
{
    editOrder,
    stateOrder,
    callback,
};

inline constexpr size_t kLockRanks = 3;

// What one thread holds, counted by rank (re-entering a held lock is allowed).
struct HeldLocks
{
    std::array<int, kLockRanks> counts{};

    // Whether taking `rank` now keeps the order: nothing after it is held.
    bool mayTake(LockRank rank) const noexcept
    {
        for (size_t later = static_cast<size_t>(rank) + 1; later < kLockRanks; ++later)
            if (counts[later] > 0)
                return false;
        return true;
    }
};

// A scoped lock of one of the instrument's locks. Where OSTRAVEL_CHECK_LOCK_ORDER is defined
// (the sanitizer builds the test suite runs), taking a lock out of order stops the program at
// once, so a wrong nesting fails in testing rather than deadlocking once in a user's session.
// Never used on the audio thread: where thread roles are checked (ThreadRole.h), taking one
// inside the audio callback stops the program too. A callback lock taken here is shown to the process's
// `callbackLockProbe` when one is installed (CallbackLockProbe.h).
class OrderedLock
{
public:
    OrderedLock(const juce::CriticalSection& lock, LockRank rank) noexcept
        : check(rank)
        , scoped(lock)
        , probe(rank)
    {
    }

private:
    // Counts the lock as held from before it is taken until after it is released.
    class Check
    {
    public:
        explicit Check(LockRank lockRank) noexcept
            : rank(lockRank)
        {
            // Every command takes one of these locks, so this one check keeps them all off the
            // audio thread; the audio callback takes its lock without it.
            ThreadRole::expectNotAudio("a command (it takes an instrument lock)");
#if OSTRAVEL_CHECK_LOCK_ORDER
            if (!held().mayTake(rank))
            {
                std::fprintf(stderr, "Lock order broken: a lock of rank %d taken while holding a later one\n",
                             static_cast<int>(rank));
                std::abort();
            }
            ++held().counts[static_cast<size_t>(rank)];
#endif
        }
        ~Check()
        {
#if OSTRAVEL_CHECK_LOCK_ORDER
            --held().counts[static_cast<size_t>(rank)];
#endif
        }
        Check(const Check&) = delete;
        Check& operator=(const Check&) = delete;

    private:
#if OSTRAVEL_CHECK_LOCK_ORDER
        static HeldLocks& held() noexcept
        {
            thread_local HeldLocks locks;
            return locks;
        }
#endif
        [[maybe_unused]] LockRank rank;
    };

    // Told once the lock is held and before it is released (it is declared after `scoped`, so
    // it is made after it and destroyed before it); the probe read at the start is the one told
    // at the end.
    class Probe
    {
    public:
        explicit Probe(LockRank rank) noexcept
            : observer(rank == LockRank::callback ? callbackLockProbe.load(std::memory_order_acquire)
                                                  : nullptr)
        {
            if (observer != nullptr)
                observer->taken();
        }
        ~Probe()
        {
            if (observer != nullptr)
                observer->releasing();
        }
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;

    private:
        CallbackLockProbe* const observer;
    };

    Check check;
    const juce::ScopedLock scoped;
    const Probe probe;
};
} // namespace ostravel
