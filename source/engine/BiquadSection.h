#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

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
    bool restsOnSilence = true; // what staysAtRest asks of the coefficients, as setLowPass left them

    double process(double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Whether processing `x` would give +0 and leave the state as it is: x and both state values
    // are +0, the coefficients are numbers and b2 is not negative (restsOnSilence). Then
    // y = b0 x + z1 is +0 whatever b0's sign, z1 is a zero plus z2's +0, and z2 is b2's +0 less
    // a zero.
    bool staysAtRest(float x) const noexcept
    {
        const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
        return (std::bit_cast<std::uint32_t>(x) | bits(z1) | bits(z2)) == 0u && restsOnSilence;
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
        restsOnSilence = std::isfinite(b0 + b1 + b2 + a1 + a2) && !std::signbit(b2);
        clearState();
    }

    void clearState() noexcept
    {
        z1 = 0.0;
        z2 = 0.0;
    }
};
} // namespace ostravel
