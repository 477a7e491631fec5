#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ostravel
{
// Finds where a pad restarts in one voice's raw output. The voices read the sample memory on
// its own 26040 Hz ticks and hold the value in between, so a hit triggered at host sample s
// first shows at the first tick at or after s. A restart is recognised by the pad's opening
// values, taken from its first sound in the output.
namespace VoiceRestarts
{
// Which host samples carry a memory tick after prepareToPlay, by the engine's phase arithmetic.
inline std::vector<bool> tickSamples(size_t n, double sampleRate)
{
    std::vector<bool> ticks(n);
    double phase = 1.0;
    for (size_t i = 0; i < n; ++i)
    {
        ticks[i] = phase >= 1.0;
        if (ticks[i])
            phase -= 1.0;
        phase += 26040.0 / sampleRate;
    }
    return ticks;
}

inline size_t firstTickFrom(const std::vector<bool>& ticks, size_t from)
{
    while (from < ticks.size() && !ticks[from])
        ++from;
    return from;
}

// The tick samples at which `output` opens with the same values as where it first sounds.
inline std::vector<size_t> find(const std::vector<float>& output, const std::vector<bool>& ticks,
                                int signatureTicks = 4)
{
    std::vector<size_t> tickAt;
    for (size_t i = 0; i < ticks.size() && i < output.size(); ++i)
        if (ticks[i])
            tickAt.push_back(i);

    size_t first = 0;
    while (first < tickAt.size() && output[tickAt[first]] == 0.0f)
        ++first;

    std::vector<size_t> restarts;
    const auto length = static_cast<size_t>(signatureTicks);
    for (size_t t = first; t + length <= tickAt.size() && first + length <= tickAt.size(); ++t)
    {
        bool same = true;
        for (size_t j = 0; same && j < length; ++j)
            same = output[tickAt[t + j]] == output[tickAt[first + j]];
        if (same)
            restarts.push_back(tickAt[t]);
    }
    return restarts;
}

// Whether a restart found at `found` belongs to a hit at `expected` give or take one sample.
inline bool matches(const std::vector<bool>& ticks, size_t found, size_t expected)
{
    for (const size_t s : {expected == 0 ? 0 : expected - 1, expected, expected + 1})
        if (firstTickFrom(ticks, s) == found)
            return true;
    return false;
}
} // namespace VoiceRestarts
} // namespace ostravel
