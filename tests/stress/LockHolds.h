#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "processor/CallbackLockProbe.h"
#include "stress/ThreadUsage.h"

namespace ostravel
{
// Every critical section under the callback lock that a thread other than the audio thread
// went through (`OrderedLock` shows them to the process's probe): which thread, when, and what
// it used while it held the lock (ThreadUsage). A re-entered lock counts once, from the
// outermost taking to the outermost release. The records are written while the callback lock
// is held, into room made and written at construction, so that keeping them neither allocates
// nor takes a page fault inside the hold it measures.
class LockHolds final : public CallbackLockProbe
{
public:
    struct Hold
    {
        int thread = 0; // the kernel's thread id
        double start = 0.0;
        ThreadUsage used; // used.wall: how long the lock was held
    };

    // Room for `seconds` of commands at a few thousand holds a second.
    explicit LockHolds(double seconds)
        : holds(static_cast<size_t>(std::max(seconds, 1.0) * 8000.0))
    {
    }

    // The calling thread's kernel id, as the records name it.
    static int currentThread() noexcept { return local().thread; }

    // Any thread but the audio thread, with the callback lock held.
    void taken() noexcept override
    {
        auto& self = local();
        if (self.depth++ == 0)
            self.start = ThreadUsage::now();
    }

    void releasing() noexcept override
    {
        auto& self = local();
        if (--self.depth != 0)
            return;
        const auto used = ThreadUsage::now().since(self.start);
        const auto index = recorded.fetch_add(1);
        if (index < holds.size())
            holds[index] = {self.thread, self.start.wall, used};
    }

    // After every thread that takes the lock has stopped: the holds in the order they ended,
    // which is the order they began (one thread holds the lock at a time).
    size_t count() const { return std::min(recorded.load(), holds.size()); }
    size_t dropped() const { return recorded.load() - count(); }
    const Hold& operator[](size_t index) const { return holds[index]; }

    // The index of the hold that kept a wait for the lock from `start` to `end` waiting: the
    // last one to end before the waiter got the lock, if it ended after the wait began. Its
    // record ends a reading before the lock is let go, so a hold that ends up to `kSlack` before
    // the wait began still counts. count() when no recorded hold did (the framework took the
    // lock itself, or the waiter was off its core before it asked).
    size_t holdReleasedDuring(double start, double end) const
    {
        const auto first = holds.begin();
        const auto last = first + static_cast<std::ptrdiff_t>(count());
        const auto after =
            std::upper_bound(first, last, end, [](double t, const Hold& h) { return t < h.start; });
        if (after == first)
            return count();
        const auto& hold = *(after - 1);
        return hold.start + hold.used.wall + kSlack >= start ? static_cast<size_t>(after - 1 - first)
                                                             : count();
    }

    static constexpr double kSlack = 10e-6;

private:
    struct Local
    {
        int thread = static_cast<int>(syscall(SYS_gettid));
        int depth = 0;
        ThreadUsage start;
    };

    static Local& local() noexcept
    {
        thread_local Local self;
        return self;
    }

    std::vector<Hold> holds;
    std::atomic<size_t> recorded{0};
};
} // namespace ostravel
