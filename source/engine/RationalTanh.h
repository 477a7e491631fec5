#pragma once

#include <array>
#include <cmath>

namespace ostravel
{
// tanh as one rational function, for the saturation inside the dynamic filters' ladder, where
// every tanh waits on the one before it and its latency is what the filter costs.
namespace RationalTanh
{
// tanh x = x P(x^2) / Q(x^2) with P and Q of degree 8, fitted to tanh(x) / x over |x| <= 17 for
// least relative error (iteratively reweighted least squares towards the minimax fit, in
// quadruple precision), with P(0) = Q(0) = 1. The coefficients of z^0 .. z^8:
inline constexpr std::array<double, 9> numerator{
    1.0,
    0.14999187326456959,
    0.0057044250294001541,
    8.3510283700906956e-05,
    5.4056919130702997e-07,
    1.5747537854447859e-09,
    1.8953275188798663e-12,
    7.3083541061297559e-16,
    3.8435938729005073e-20,
};
inline constexpr std::array<double, 9> denominator{
    1.0,
    0.48332520659787759,
    0.033479493895420001,
    0.000768234670655451,
    7.4152361633152154e-06,
    3.2324958187617771e-08,
    6.1646395676895293e-11,
    4.4112360460969859e-14,
    7.67864706634623e-18,
};

// From here on the result is exactly +-1: tanh(16.9) is within 4.2e-15 of 1. (The fitted
// function itself would rise a unit in the last place above 1 just short of 17.)
inline constexpr double saturation = 16.9;

// The largest error of rationalTanh against tanh, relative to tanh, at any x. The fit itself
// is within 3.3e-15; rounding in the double evaluation adds a few units in the last place.
inline constexpr double relativeErrorBound = 1e-14;

// c[0] + c[1] z + ... + c[8] z^8 by Estrin's scheme: pairs of terms in z, joined by z^2, then
// by z^4, so that the chain after z^4 is one multiply and one add rather than eight of each.
inline double polynomial(const std::array<double, 9>& c, double z, double z2, double z4) noexcept
{
    const double low = (c[0] + c[1] * z) + (c[2] + c[3] * z) * z2;
    const double high = ((c[4] + c[5] * z) + (c[6] + c[7] * z) * z2) + c[8] * z4;
    return low + high * z4;
}
} // namespace RationalTanh

// tanh(x) within RationalTanh::relativeErrorBound of the library's, relative to it. Against the
// exp form 1 - 2 / (e^(2x) + 1) it makes no library call, and its longest chain is three
// squarings, a multiply and an add, the product with x and one divide. The rest of what the
// ladder needs follows from the form:
//  - it is exactly odd (x times a function of x^2);
//  - its error is relative, not absolute: once x^2 is below half a unit in the last place the
//    result is x itself, as the library's tanh gives, so a ringing filter decays towards zero as
//    the written ladder does instead of stalling on an error floor;
//  - NaN stays NaN (it fails the saturation test and passes through the arithmetic);
//  - +-inf, like every |x| >= 16.9, gives exactly +-1; no result lies beyond +-1.
inline double rationalTanh(double x) noexcept
{
    if (std::abs(x) >= RationalTanh::saturation)
        return std::copysign(1.0, x);

    const double z = x * x;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    return x * RationalTanh::polynomial(RationalTanh::numerator, z, z2, z4) /
           RationalTanh::polynomial(RationalTanh::denominator, z, z2, z4);
}
} // namespace ostravel
