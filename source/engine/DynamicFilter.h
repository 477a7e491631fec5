#pragma once

#include <algorithm>
#include <cmath>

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

// One host sample of the resonant four-pole low-pass: four trapezoidal one-pole stages with
// global negative feedback, a tanh at the input of the first stage and an instantaneous
// estimate of the feedback path. It runs at twice the host rate by processing the held input
// twice and averaging the two outputs. All in double; the result is rounded to float.
inline float runDynamicFilter(LadderState& s, float input, double fc, float resonance,
                              double sampleRate) noexcept
{
    // Pre-warped for the doubled rate.
    const double g = std::tan(3.141592653589793 * fc / (2.0 * sampleRate));
    const double G = g / (1.0 + g);
    const double k = std::clamp(static_cast<double>(resonance), 0.0, 0.95) * 3.6;
    const double G2 = G * G;
    const double G3 = G2 * G;
    const double G4 = G3 * G;
    const double x = input;

    double sum = 0.0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const double S = s.s1 * G3 + s.s2 * G2 + s.s3 * G + s.s4;
        const double u = std::tanh((x - k * S) / (1.0 + k * G4));

        double v = (u - s.s1) * G;
        const double y1 = v + s.s1;
        s.s1 = y1 + v;

        v = (y1 - s.s2) * G;
        const double y2 = v + s.s2;
        s.s2 = y2 + v;

        v = (y2 - s.s3) * G;
        const double y3 = v + s.s3;
        s.s3 = y3 + v;

        v = (y3 - s.s4) * G;
        const double y4 = v + s.s4;
        s.s4 = y4 + v;

        sum += 0.5 * y4;
    }
    return static_cast<float>(sum);
}
