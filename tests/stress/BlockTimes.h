#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include <time.h>

namespace ostravel
{
// The time of every audio block, kept without allocating on the audio thread: a histogram of
// microseconds for the percentiles, and the start and length of every block slower than a
// fiftieth of the 64-sample budget, so that slow blocks can be laid beside what the message
// thread was doing at the time.
class BlockTimes
{
public:
    static double now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The processor time the calling thread has used, in seconds.
    static double threadCpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    // seconds: how long the run lasts (0 keeps nothing but the count).
    // Every page of the records is written here, so that the audio thread never takes a page
    // fault on them (one can wait for another thread's change of the memory map).
    explicit BlockTimes(double seconds)
        : histogram(seconds > 0.0 ? kBins : 0)
        , slow(seconds > 0.0 ? 1u << 20 : 0u)
    {
    }

    // Audio thread.
    void add(double start, double seconds) noexcept
    {
        ++blocks;
        if (histogram.empty())
            return;
        const auto micro = static_cast<size_t>(seconds * 1e6);
        ++histogram[std::min(micro, kBins - 1)];
        longest = std::max(longest, seconds);
        if (seconds > kSlowSeconds && slowCount < slow.size())
            slow[slowCount++] = {start, seconds};
    }

    // After the run.
    int64_t count() const { return blocks; }
    double maximum() const { return longest; }

    double percentile(double fraction) const
    {
        int64_t total = 0;
        for (const auto n : histogram)
            total += n;
        const auto wanted = static_cast<int64_t>(fraction * static_cast<double>(total));
        int64_t seen = 0;
        for (size_t micro = 0; micro < histogram.size(); ++micro)
        {
            seen += histogram[micro];
            if (seen > wanted)
                return (static_cast<double>(micro) + 0.5) * 1e-6;
        }
        return longest;
    }

    // The longest slow block that overlapped [start, end]; 0 when none did.
    double worstBetween(double start, double end) const
    {
        double worst = 0.0;
        for (size_t i = 0; i < slowCount; ++i)
            if (const auto& block = slow[i]; block.start <= end && block.start + block.seconds >= start)
                worst = std::max(worst, block.seconds);
        return worst;
    }

    // Calls visit(start, seconds) for every slow block, in the order they ran.
    template <typename Visit>
    void forEachSlow(Visit&& visit) const
    {
        for (size_t i = 0; i < slowCount; ++i)
            visit(slow[i].start, slow[i].seconds);
    }

    static constexpr double kSlowSeconds = 64.0 / 48000.0 / 50.0;

private:
    static constexpr size_t kBins = 200000; // up to 0.2 s in microseconds

    struct Block
    {
        double start = 0.0;
        double seconds = 0.0;
    };

    std::atomic<int64_t> blocks{0};
    std::vector<int64_t> histogram;
    std::vector<Block> slow; // the first slowCount entries are used
    size_t slowCount = 0;
    double longest = 0.0;
};
} // namespace ostravel
