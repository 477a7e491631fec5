#pragma once

namespace ostravel
{
// One second-order filter section in transposed direct form II, all in double precision.
// A default-constructed section passes its input unchanged.
struct BiquadSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;

    double process(double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Second-order low-pass in the usual bilinear (cookbook) form from cos(w) and
    // alpha = sin(w) / (2 Q); clears the state.
    void setLowPass(double cosOmega, double alpha) noexcept
    {
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - cosOmega) * 0.5 / a0;
        b1 = (1.0 - cosOmega) / a0;
        b2 = b0;
        a1 = -2.0 * cosOmega / a0;
        a2 = (1.0 - alpha) / a0;
        clearState();
    }

    void clearState() noexcept
    {
        z1 = 0.0;
        z2 = 0.0;
    }
};
} // namespace ostravel
