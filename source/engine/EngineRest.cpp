#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/SoundEngine.h"

namespace ostravel
{
namespace
{
// Whether the floating-point unit, as it is set up right now, reads a subnormal operand as zero
// (denormals-are-zero on x86, flush-to-zero on ARM). The multiply would otherwise give a normal
// number.
bool subnormalsReadAsZero() noexcept
{
    volatile double smallest = std::numeric_limits<double>::denorm_min();
    return smallest * 0x1p100 == 0.0;
}

// A filter state the filter treats as exactly zero. Zero of either sign settles to +0 within one
// sample with a silent input, and so does a subnormal that is read as zero.
bool atRest(double state, bool subnormalsAreZero) noexcept
{
    return state == 0.0 || (subnormalsAreZero && std::fpclassify(state) == FP_SUBNORMAL);
}

bool isPositiveZero(float value) noexcept
{
    return std::bit_cast<std::uint32_t>(value) == 0u;
}
} // namespace

bool SoundEngine::anyVoiceSounds() const noexcept
{
    return std::any_of(voices.begin(), voices.end(), [](const Voice& voice) { return voice.active; });
}

bool SoundEngine::isAtRest() const noexcept
{
    if (anyVoiceSounds())
        return false;
    // The held outputs reach the direct outputs unfiltered: they must be +0 already, as every
    // memory tick leaves them once no voice sounds.
    for (const float out : rawOut)
        if (!isPositiveZero(out))
            return false;
    if (!filtersOn)
        return true; // the states are frozen and not heard

    const bool subnormalsAreZero = subnormalsReadAsZero();
    for (const auto& state : ladder)
        for (const double s : {state.s1, state.s2, state.s3, state.s4})
            if (!atRest(s, subnormalsAreZero))
                return false;
    for (const auto& section : outputFilters)
        if (!atRest(section.z1, subnormalsAreZero) || !atRest(section.z2, subnormalsAreZero))
            return false;
    return true;
}

void SoundEngine::renderRestingSamples(int count) noexcept
{
    // The memory clock, exactly as renderSample moves it (subtracting 0 changes nothing).
    const double ticksPerSample = kMemoryRate / sampleRate;
    double phase = tickPhase;
    for (int i = 0; i < count; ++i)
    {
        phase -= phase >= 1.0 ? 1.0 : 0.0;
        phase += ticksPerSample;
    }
    tickPhase = phase;

    if (count < 1)
        return;
    filteredOut.fill(0.0f);
    if (filtersOn)
    {
        ladder.fill(LadderState{});
        for (auto& section : outputFilters)
            section.clearState();
    }
}
} // namespace ostravel
