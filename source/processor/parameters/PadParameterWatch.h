#pragma once

#include <atomic>
#include <cstdint>

namespace ostravel
{
// Tells the audio thread whether any pad parameter changed since it last asked, so that the
// per-block snapshot of the 32 pads is rebuilt only after a change. It reads the parameter
// store's count of pad changes (ParameterStore::padChanges), the only thing the audio thread
// reads while nothing changes.
class PadParameterWatch
{
public:
    explicit PadParameterWatch(const std::atomic<std::uint32_t>& padChanges) noexcept
        : changes(padChanges)
    {
    }

    // Audio thread: true on the first call and whenever a pad parameter changed since the
    // previous call. A change that lands while the caller rebuilds is reported again next time.
    bool takeChange() noexcept
    {
        const auto now = changes.load();
        if (seenOnce && now == seen)
            return false;
        seen = now;
        seenOnce = true;
        return true;
    }

private:
    const std::atomic<std::uint32_t>& changes;
    std::uint32_t seen = 0; // audio thread only
    bool seenOnce = false;  // audio thread only
};
} // namespace ostravel
