#pragma once

#include <sys/resource.h>

#include "stress/BlockTimes.h"

namespace ostravel
{
// What the calling thread has used so far, and between two readings: wall-clock time, its own
// processor time, its page faults (minor: a page mapped without reading the disk, such as the
// first touch of fresh memory; major: one read from the disk) and its context switches
// (voluntary: it waited for something, a futex, the memory map's lock; involuntary: the
// scheduler took its core away). Wall time that is neither processor time nor spent in a
// switch the thread asked for is the machine's: another thread or guest ran on its core.
struct ThreadUsage
{
    double wall = 0.0;
    double cpu = 0.0;
    long minorFaults = 0;
    long majorFaults = 0;
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;

    // Two system calls; no allocation and no lock, so the audio thread may take one too.
    static ThreadUsage now() noexcept
    {
        ThreadUsage usage;
        usage.wall = BlockTimes::now();
        usage.cpu = BlockTimes::threadCpuNow();
        rusage counts{};
        getrusage(RUSAGE_THREAD, &counts);
        usage.minorFaults = counts.ru_minflt;
        usage.majorFaults = counts.ru_majflt;
        usage.voluntarySwitches = counts.ru_nvcsw;
        usage.involuntarySwitches = counts.ru_nivcsw;
        return usage;
    }

    // What was used from `start` to this reading.
    ThreadUsage since(const ThreadUsage& start) const noexcept
    {
        return {wall - start.wall,
                cpu - start.cpu,
                minorFaults - start.minorFaults,
                majorFaults - start.majorFaults,
                voluntarySwitches - start.voluntarySwitches,
                involuntarySwitches - start.involuntarySwitches};
    }
};
} // namespace ostravel
