#pragma once

#include <malloc.h>

#include <array>
#include <cstdlib>

namespace ostravel
{
// Bytes in use on the main heap arena (the message thread's), comparable between two moments.
// The allocator's per-thread cache keeps up to seven freed blocks of each small size and
// counts them as in use; while this measures it takes seven blocks of every cached size, which
// empties that cache, so two readings differ only by what the program really holds.
inline long long heapInUse()
{
    constexpr int sizes = 64; // block sizes 32 .. 1040 bytes, 16 apart
    constexpr int perSize = 7;
    std::array<void*, sizes * perSize> held{};
    for (int s = 0; s < sizes; ++s)
        for (int k = 0; k < perSize; ++k)
            held[static_cast<size_t>(s * perSize + k)] = std::malloc(static_cast<size_t>(24 + 16 * s));

    const auto inUse = static_cast<long long>(mallinfo2().uordblks);

    for (auto* block : held)
        std::free(block);
    return inUse;
}
} // namespace ostravel
