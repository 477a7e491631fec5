/*
 * Grows zero-filled buffers under a mutex and publishes the newest through an atomic pointer,
 * which readers load without taking that mutex.
 */
#include "plugin/SharedSilence.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace ostravel::SharedSilence
{
namespace
{
struct Store
{
    std::mutex growing;
    std::vector<std::unique_ptr<float[]>> buffers; // every buffer handed out, the longest last
    size_t frames = 0;
    std::atomic<float*> longest{nullptr};
};

Store& store()
{
    static Store instance;
    return instance;
}
} // namespace

void reserve(size_t frames)
{
    auto& silence = store();
    const std::lock_guard<std::mutex> lock(silence.growing);
    // With 0 frames on the first call, 0 <= 0 holds but no buffer exists; the null test still
    // forces a one-float allocation.
    if (frames <= silence.frames && silence.longest.load() != nullptr)
        return;
    // Value-initialised: all zeros.
    silence.buffers.push_back(std::make_unique<float[]>(std::max<size_t>(frames, 1)));
    silence.frames = frames;
    // Published last, when the buffer is already zeroed and owned by the list.
    silence.longest.store(silence.buffers.back().get());
}

float* zeros() noexcept
{
    return store().longest.load();
}
} // namespace ostravel::SharedSilence
