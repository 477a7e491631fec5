#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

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

// The memory clock's phase after `count` resting samples, when it can be worked out at once
// with exactly the value the sample-by-sample steps give (phase -= phase >= 1 ? 1 : 0, then
// phase += ticksPerSample); nothing otherwise.
//
// With u = 2^-53, a step of T u in [0.5, 1) with T even, and a phase of P u in [0, 2) with P
// even: subtracting 1 from a phase in [1, 2) is exact (the operands are within a factor of two),
// and the sum, P' + T in [2^52, 2^54), is an even multiple of u, which both [0.5, 1) (every
// multiple) and [1, 2) (every even one) represent: no step rounds. So each phase is an even
// integer of u, and after n steps it is T + (P + (n - 1) T) mod 2^53, in [T, 2^53 + T). The
// common rates a memory tick divides into such a step (48 kHz among them) take this path; the
// others (44.1 kHz, whose step is odd) step sample by sample.
std::optional<double> phaseAfterRestingSamples(double phase, double ticksPerSample, int count) noexcept
{
    constexpr int fractionBits = 53;
    constexpr std::uint64_t period = std::uint64_t{1} << fractionBits;
    if (count < 1 || !(ticksPerSample >= 0.5 && ticksPerSample < 1.0) || !(phase >= 0.0 && phase < 2.0))
        return std::nullopt;
    // Scaling by a power of two is exact here (nothing overflows, nothing becomes subnormal), so
    // a product by a constant gives ldexp's value without its call.
    constexpr double unitsPerOne = static_cast<double>(period);
    constexpr double onePerUnit = 1.0 / unitsPerOne;
    const double stepUnits = ticksPerSample * unitsPerOne;
    const double phaseUnits = phase * unitsPerOne;
    const auto step = static_cast<std::uint64_t>(stepUnits);
    const auto start = static_cast<std::uint64_t>(phaseUnits);
    if (static_cast<double>(step) != stepUnits || static_cast<double>(start) != phaseUnits ||
        (step & 1u) != 0 || (start & 1u) != 0)
        return std::nullopt;
    // Unsigned arithmetic wraps modulo 2^64, which 2^53 divides.
    const std::uint64_t after =
        step + ((start + static_cast<std::uint64_t>(count - 1) * step) & (period - 1));
    return static_cast<double>(after) * onePerUnit;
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
    if (const auto atOnce = phaseAfterRestingSamples(phase, ticksPerSample, count))
        phase = *atOnce;
    else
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
