#pragma once

#include <cstddef>

// Counts heap allocations and releases made by one thread while it is armed. The counting
// replaces the global operator new and delete and the C allocation functions of this test
// binary, so allocations made through JUCE's HeapBlock (which uses malloc) are seen too.
namespace AllocationCounter
{
struct Counts
{
    long allocations = 0;
    long releases = 0;
};

// Starts counting on the calling thread.
void arm() noexcept;
// Stops counting and returns what was counted since arm().
Counts disarm() noexcept;
} // namespace AllocationCounter
