#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/DynamicFilter.h"
#include "engine/RationalTanh.h"

namespace ostravel
{
// The dynamic filter of runDynamicFilters rearranged so that each tanh waits on as little as
// possible. Written as the ladder's stage equations are, every pass runs four one-pole stages
// one after the other before the next pass's feedback estimate, and so its tanh, can begin.
// But each stage is linear once the saturated input u of its pass is known: stage i outputs
// G^i u plus a part made of the states alone, and the new state vector is M s + 2 (G, G^2,
// G^3, G^4) u for a fixed lower-triangular M. So everything except one term can be worked out
// from the states before u is known, and the second pass's tanh argument is one multiply and one
// subtraction after the first pass's tanh:
//
//   a1 = x / d - (k / d) S(s),            u1 = tanh(a1)
//   a2 = x / d - (k / d) S(M s) - (k / d) 8 G^4 u1,   u2 = tanh(a2)
//
// with d = 1 + k G^4 and S(s) = G^3 s1 + G^2 s2 + G s3 + s4. The divide becomes a multiply by a
// reciprocal taken once per coefficient change, and each tanh is a rational function of its
// argument (RationalTanh.h) rather than the library's. The arithmetic differs from the written
// order of operations only by rounding and by that tanh's error (both a few units in the last
// place of a double); the result, rounded to float, stays within 1e-6 of it.

// A filter state this small is taken as zero. Left alone, a ringing filter would decay towards
// the smallest normal numbers, where flush-to-zero drops some of the products that damp it
// while others survive, and can hover there for ever instead of settling; below this level the
// state is set to zero, so a silent filter comes exactly to rest (and the engine can stop
// rendering it). The change to the output is of the order of the level itself.
inline constexpr double kLadderStateFloor = 1e-30;

inline double settled(double state) noexcept
{
    return std::abs(state) < kLadderStateFloor ? 0.0 : state;
}

// The coefficients of one filter for one stage gain G and one resonance, recomputed only when
// either changes (at most once per memory tick while a sweep runs).
struct ShortChainCoefficients
{
    double stageGain = -1.0; // the G these were made for; -1: none yet
    float resonance = 0.0f;  // and the resonance

    double w1 = 0.0, w2 = 0.0, w3 = 0.0;           // G, G^2, G^3: S = w3 s1 + w2 s2 + w1 s3 + s4
    double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0; // M: 1 - 2G on the diagonal, 2 (1 - G) G^d below it
    double g1 = 0.0, g2 = 0.0, g3 = 0.0, g4 = 0.0; // 2 G^i: how u enters state i
    double inputScale = 0.0;                       // 1 / (1 + k G^4)
    double feedbackScale = 0.0;                    // k / (1 + k G^4)
    double uInSum = 0.0;                           // 8 G^4: how a pass's u enters the next pass's S
    double uFeedback = 0.0;                        // feedbackScale x uInSum
    double outputU = 0.0, outputS = 0.0;           // y4 = G^4 u + (1 - G) S
    bool restsOnSilence = false;                   // 0 < G < 1 and the resonance a number (staysAtRest)

    // The feedback estimate S of a state vector x.
    double feedbackSum(const std::array<double, 4>& x) const noexcept
    {
        return (w3 * x[0] + w2 * x[1]) + (w1 * x[2] + x[3]);
    }

    // M x: what a pass makes of the states before its saturated input is added.
    std::array<double, 4> carried(const std::array<double, 4>& x) const noexcept
    {
        return {m0 * x[0], m1 * x[0] + m0 * x[1], (m2 * x[0] + m1 * x[1]) + m0 * x[2],
                (m3 * x[0] + m2 * x[1]) + (m1 * x[2] + m0 * x[3])};
    }

    void update(double G, float newResonance) noexcept
    {
        if (G == stageGain && newResonance == resonance)
            return;
        stageGain = G;
        resonance = newResonance;

        const double k = std::clamp(static_cast<double>(newResonance), 0.0, 0.95) * 3.6;
        const double G2 = G * G;
        const double G3 = G2 * G;
        const double G4 = G3 * G;
        w1 = G;
        w2 = G2;
        w3 = G3;
        m0 = 1.0 - 2.0 * G;
        m1 = 2.0 * (1.0 - G) * G;
        m2 = m1 * G;
        m3 = m2 * G;
        g1 = 2.0 * G;
        g2 = 2.0 * G2;
        g3 = 2.0 * G3;
        g4 = 2.0 * G4;
        inputScale = 1.0 / (1.0 + k * G4);
        feedbackScale = k * inputScale;
        uInSum = 8.0 * G4;
        uFeedback = feedbackScale * uInSum;
        outputU = G4;
        outputS = 1.0 - G;
        restsOnSilence = G > 0.0 && G < 1.0 && !std::isnan(k);
    }
};

// What one filter's sample works out from its states and its input before its first tanh: both
// passes' feedback estimates without their saturated inputs, and the states after the first
// pass without u1's share.
struct ShortChainStart
{
    double S0 = 0.0;            // the first pass's feedback estimate
    double T = 0.0;             // the second pass's, without u1's term
    double firstArgument = 0.0; // the first tanh's argument
    double secondBase = 0.0;    // the second tanh's argument, without u1's term
    std::array<double, 4> p{};  // M s
};

inline ShortChainStart startShortChain(const LadderState& state, float input,
                                       const ShortChainCoefficients& c) noexcept
{
    ShortChainStart start;
    const std::array<double, 4> s{state.s1, state.s2, state.s3, state.s4};
    const double scaledInput = static_cast<double>(input) * c.inputScale;

    // First pass: its feedback estimate from the states alone.
    start.S0 = c.feedbackSum(s);
    start.firstArgument = scaledInput - c.feedbackScale * start.S0;

    // The states after the first pass without u1's share (M s), and from them everything of
    // the second pass's argument except u1's term.
    start.p = c.carried(s);
    start.T = c.feedbackSum(start.p);
    start.secondBase = scaledInput - c.feedbackScale * start.T;
    return start;
}

// The second tanh's argument: one multiply and one subtraction after the first tanh.
inline double secondArgument(const ShortChainStart& start, const ShortChainCoefficients& c,
                             double u1) noexcept
{
    return start.secondBase - c.uFeedback * u1;
}

// The new states and the output from the two saturated inputs.
inline float finishShortChain(LadderState& s, const ShortChainStart& start, const ShortChainCoefficients& c,
                              double u1, double u2) noexcept
{
    const auto& p = start.p;
    // The states after the first pass, and what the second pass makes of them before u2.
    const std::array<double, 4> q{p[0] + c.g1 * u1, p[1] + c.g2 * u1, p[2] + c.g3 * u1, p[3] + c.g4 * u1};
    const double S1 = start.T + c.uInSum * u1;
    const auto r = c.carried(q);

    s.s1 = settled(r[0] + c.g1 * u2);
    s.s2 = settled(r[1] + c.g2 * u2);
    s.s3 = settled(r[2] + c.g3 * u2);
    s.s4 = settled(r[3] + c.g4 * u2);

    // Each pass's last stage: y4 = G^4 u + (1 - G) S; the two are averaged.
    const double y4first = c.outputU * u1 + c.outputS * start.S0;
    const double y4second = c.outputU * u2 + c.outputS * S1;
    return static_cast<float>(0.5 * y4first + 0.5 * y4second);
}

// One host sample of N dynamic filters in this form. Like runDynamicFilters it runs them in
// lockstep: each filter's tanh calls stand next to the others', so the processor can overlap them.
// Always inlined: called, its outputs would come back through memory in two halves that the
// caller reads as one, which the processor cannot forward and waits for, on every sample.
template <size_t N>
[[gnu::always_inline]] inline void
runShortChainLadders(std::array<LadderState, N>& states, const std::array<float, N>& inputs,
                     const std::array<ShortChainCoefficients, N>& coefficients,
                     std::array<float, N>& outputs) noexcept
{
    std::array<ShortChainStart, N> starts;
    std::array<double, N> u1, u2;
    for (size_t o = 0; o < N; ++o)
        starts[o] = startShortChain(states[o], inputs[o], coefficients[o]);
    for (size_t o = 0; o < N; ++o)
        u1[o] = rationalTanh(starts[o].firstArgument);
    for (size_t o = 0; o < N; ++o)
        u2[o] = rationalTanh(secondArgument(starts[o], coefficients[o], u1[o]));
    for (size_t o = 0; o < N; ++o)
        outputs[o] = finishShortChain(states[o], starts[o], coefficients[o], u1[o], u2[o]);
}

// One filter on its own: the same arithmetic as its part of runShortChainLadders.
inline float runShortChainLadder(LadderState& state, float input, const ShortChainCoefficients& c) noexcept
{
    const auto start = startShortChain(state, input, c);
    const double u1 = rationalTanh(start.firstArgument);
    const double u2 = rationalTanh(secondArgument(start, c, u1));
    return finishShortChain(state, start, c, u1, u2);
}

// Whether a sample of the filter would give +0 and leave its states as they are: its input and
// every state are +0 and its coefficients are those of a filter (0 < G < 1, a resonance that is
// a number). Then every coefficient but 1 - 2G is positive or +0, every product and sum on the
// way is +0 (the one product of either sign is only ever added to a +0), both tanh arguments
// are +0 and so are both tanh values, and the states settle to +0 again.
inline bool staysAtRest(const LadderState& state, float input, const ShortChainCoefficients& c) noexcept
{
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    // One test of all five values' bits: a busy filter's input that passes zero now and then
    // does not turn into a branch of its own.
    return (std::bit_cast<std::uint32_t>(input) | bits(state.s1) | bits(state.s2) | bits(state.s3) |
            bits(state.s4)) == 0u &&
           c.restsOnSilence;
}
} // namespace ostravel
