#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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
    }
};

// One host sample of N dynamic filters in this form. Like runDynamicFilters it runs them in
// lockstep: each filter's tanh calls stand next to the others', so the processor can overlap them.
template <size_t N>
void runShortChainLadders(std::array<LadderState, N>& states, const std::array<float, N>& inputs,
                          const std::array<ShortChainCoefficients, N>& coefficients,
                          std::array<float, N>& outputs) noexcept
{
    std::array<double, N> S0, T, firstArgument, secondBase, u1, u2;
    std::array<std::array<double, 4>, N> p;
    for (size_t o = 0; o < N; ++o)
    {
        const auto& c = coefficients[o];
        const std::array<double, 4> s{states[o].s1, states[o].s2, states[o].s3, states[o].s4};
        const double scaledInput = static_cast<double>(inputs[o]) * c.inputScale;

        // First pass: its feedback estimate from the states alone.
        S0[o] = c.feedbackSum(s);
        firstArgument[o] = scaledInput - c.feedbackScale * S0[o];

        // The states after the first pass without u1's share (M s), and from them everything of
        // the second pass's argument except u1's term.
        p[o] = c.carried(s);
        T[o] = c.feedbackSum(p[o]);
        secondBase[o] = scaledInput - c.feedbackScale * T[o];
    }

    for (size_t o = 0; o < N; ++o)
        u1[o] = rationalTanh(firstArgument[o]);
    // One multiply and one subtraction after the first tanh.
    for (size_t o = 0; o < N; ++o)
        u2[o] = rationalTanh(secondBase[o] - coefficients[o].uFeedback * u1[o]);

    for (size_t o = 0; o < N; ++o)
    {
        const auto& c = coefficients[o];
        auto& s = states[o];

        // The states after the first pass, and what the second pass makes of them before u2.
        const std::array<double, 4> q{p[o][0] + c.g1 * u1[o], p[o][1] + c.g2 * u1[o], p[o][2] + c.g3 * u1[o],
                                      p[o][3] + c.g4 * u1[o]};
        const double S1 = T[o] + c.uInSum * u1[o];
        const auto r = c.carried(q);

        s.s1 = settled(r[0] + c.g1 * u2[o]);
        s.s2 = settled(r[1] + c.g2 * u2[o]);
        s.s3 = settled(r[2] + c.g3 * u2[o]);
        s.s4 = settled(r[3] + c.g4 * u2[o]);

        // Each pass's last stage: y4 = G^4 u + (1 - G) S; the two are averaged.
        const double y4first = c.outputU * u1[o] + c.outputS * S0[o];
        const double y4second = c.outputU * u2[o] + c.outputS * S1;
        outputs[o] = static_cast<float>(0.5 * y4first + 0.5 * y4second);
    }
}
} // namespace ostravel
