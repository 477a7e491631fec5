#pragma once

#include <cstdint>
#include <vector>

#include "engine/SoundEngine.h"

namespace ostravel
{
// Small hand-made samples in the 12-bit memory format, so tests can tell from a voice's output
// exactly which memory sample it read.
namespace SyntheticSamples
{
// Values 1, 2, 3, ...: sample i holds i + 1 (n at most 2047), so no read is ever silent.
inline std::vector<int16_t> counting(int n)
{
    std::vector<int16_t> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
    return samples;
}

inline std::vector<int16_t> constant(int n, int16_t value)
{
    return std::vector<int16_t>(static_cast<size_t>(n), value);
}

inline void load(SoundEngine& engine, int slot, std::vector<int16_t> samples)
{
    auto& s = engine.slots[static_cast<size_t>(slot)];
    s.samples = std::move(samples);
    s.name = "Test";
    s.zone = 0;
}

// The memory index a voice read, from an output made with counting() at gain 1.
inline int indexRead(float output)
{
    return static_cast<int>(output * 2048.0f) - 1;
}
} // namespace SyntheticSamples
} // namespace ostravel
