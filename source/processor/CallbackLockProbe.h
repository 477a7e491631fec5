#pragma once

#include <atomic>

namespace ostravel
{
// An observer of the callback lock's critical sections, for measuring what the thread holding
// the lock does while the audio thread may be waiting for it (the stress program's report
// installs one). `OrderedLock` tells it right after a thread has taken the callback lock and
// right before it lets go, on that thread, with the lock held both times; a re-entered lock is
// told again, once per `OrderedLock`. The audio thread never takes its lock through
// `OrderedLock`, so a probe never runs there.
class CallbackLockProbe
{
public:
    virtual void taken() noexcept = 0;
    virtual void releasing() noexcept = 0;

protected:
    ~CallbackLockProbe() = default;
};

// The process's probe: null, as in every product build, unless a measuring program installs
// one; then an `OrderedLock` of the callback lock costs one atomic load and nothing else. The
// program installs it before starting the threads it measures and removes it after they end.
inline std::atomic<CallbackLockProbe*> callbackLockProbe{nullptr};
} // namespace ostravel
