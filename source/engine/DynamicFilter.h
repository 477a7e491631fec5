#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <juce_core/juce_core.h>

namespace ostravel
{
// State of one four-stage dynamic filter (outputs 1 and 2): one value per one-pole stage.
struct LadderState
{
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    double s4 = 0.0;
};

// The cutoff of a dynamic filter `time` seconds after its voice was last started: it begins at
// cutoffHz and glides exponentially towards a 700 Hz floor with time constant filterDecay, and
// is kept between 30 Hz and 0.22 x the host rate (the filter runs at twice the host rate, so
// this stays well clear of its Nyquist limit).
inline double dynamicCutoff(double time, float cutoffHz, float filterDecay, double sampleRate) noexcept
{
    const double env = std::exp(-time / std::max(static_cast<double>(filterDecay), 0.01));
    // The span above the floor is taken in single precision, like the parameter it comes from.
    double fc = env * static_cast<double>(cutoffHz - 700.0f) + 700.0;
    if (fc > 0.22 * sampleRate)
        fc = 0.22 * sampleRate;
    else if (fc < 30.0)
        fc = 30.0;
    return fc;
}

// The one-pole gain G = g / (1 + g) of the filter stages for a cutoff, with g pre-warped for
// twice the host rate.
inline double dynamicStageGain(double fc, double sampleRate) noexcept
{
    const double g = std::tan(juce::MathConstants<double>::pi * fc / (2.0 * sampleRate));
    return g / (1.0 + g);
}

// One host sample of N resonant four-pole low-passes, each with its own state, input and stage
// gain (dynamicStageGain): four trapezoidal one-pole stages with global negative feedback, a tanh
// at the input of the first stage and an instantaneous estimate of the feedback path. Each runs
// at twice the host rate by processing its held input twice and averaging the two outputs. All in
// double; each result is rounded to float.
//
// This is the filter exactly as its equations are written, the reference for the faster
// arrangement the engine plays with (ShortChainLadder.h); RenderingForm::plain selects it.
// The filters are independent, but within one filter every step waits for the one before it.
// Running them in lockstep lets the processor overlap their transcendental calls; the
// arithmetic of each filter is exactly that of a filter run on its own.
//
// The saturation is the library's tanh. Tests put another one in its place to see how far the
// ladder carries that one's error.
struct LibraryTanh
{
    double operator()(double x) const noexcept { return std::tanh(x); }
};

template <size_t N, typename Saturation = LibraryTanh>
void runDynamicFilters(std::array<LadderState, N>& states, const std::array<float, N>& inputs,
                       const std::array<double, N>& stageGains, float resonance,
                       std::array<float, N>& outputs) noexcept
{
    const double k = std::clamp(static_cast<double>(resonance), 0.0, 0.95) * 3.6;

    std::array<double, N> G, G2, G3, G4, sums;
    for (size_t o = 0; o < N; ++o)
    {
        G[o] = stageGains[o];
        G2[o] = G[o] * G[o];
        G3[o] = G2[o] * G[o];
        G4[o] = G3[o] * G[o];
        sums[o] = 0.0;
    }

    for (int pass = 0; pass < 2; ++pass)
    {
        std::array<double, N> u;
        for (size_t o = 0; o < N; ++o)
        {
            const auto& s = states[o];
            const double S = s.s1 * G3[o] + s.s2 * G2[o] + s.s3 * G[o] + s.s4;
            u[o] = Saturation{}((static_cast<double>(inputs[o]) - k * S) / (1.0 + k * G4[o]));
        }
        for (size_t o = 0; o < N; ++o)
        {
            auto& s = states[o];
            const double Go = G[o];

            double v = (u[o] - s.s1) * Go;
            const double y1 = v + s.s1;
            s.s1 = y1 + v;

            v = (y1 - s.s2) * Go;
            const double y2 = v + s.s2;
            s.s2 = y2 + v;

            v = (y2 - s.s3) * Go;
            const double y3 = v + s.s3;
            s.s3 = y3 + v;

            v = (y3 - s.s4) * Go;
            const double y4 = v + s.s4;
            s.s4 = y4 + v;

            sums[o] += 0.5 * y4;
        }
    }

    for (size_t o = 0; o < N; ++o)
        outputs[o] = static_cast<float>(sums[o]);
}

// One filter on its own.
inline float runDynamicFilter(LadderState& state, float input, double fc, float resonance,
                              double sampleRate) noexcept
{
    std::array<LadderState, 1> states{state};
    std::array<float, 1> output{};
    runDynamicFilters<1>(states, {input}, {dynamicStageGain(fc, sampleRate)}, resonance, output);
    state = states[0];
    return output[0];
}
} // namespace ostravel
