#pragma once

#include <atomic>

namespace ostravel
{
// Some commands change the kit under the callback lock and then tell the host and the editor
// about new parameter values: gestures and the parameter tree's notifications, which run the
// host's and the editor's listeners and may take long. They run after the lock is released,
// so that the audio callback never waits for them; meanwhile the callback is held off: it
// outputs silence and does nothing else, exactly as when the lock is busy, so no block plays
// the new samples with the old pad settings.
class AudioHoldOff
{
public:
    // Taken while the callback lock is held; the audio callback is held off until the scope ends.
    class Scope
    {
    public:
        Scope() = default;
        explicit Scope(AudioHoldOff& owner) noexcept
            : holder(&owner)
        {
            holder->count.fetch_add(1);
        }
        Scope(Scope&& other) noexcept
            : holder(other.holder)
        {
            other.holder = nullptr;
        }
        Scope& operator=(Scope&& other) noexcept
        {
            release();
            holder = other.holder;
            other.holder = nullptr;
            return *this;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { release(); }

        void release() noexcept
        {
            if (holder != nullptr)
                holder->count.fetch_sub(1);
            holder = nullptr;
        }

    private:
        AudioHoldOff* holder = nullptr;
    };

    bool isActive() const noexcept { return count.load() > 0; }

private:
    std::atomic<int> count{0};
};
} // namespace ostravel
