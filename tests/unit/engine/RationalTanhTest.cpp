#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/RationalTanh.h"

namespace ostravel
{

// The ladder's tanh against the library's. The ladder's argument is its input (up to +24 dB, a
// gain of 15.85 on a full-scale sample) less at most 3.42 times a feedback sum of four states
// within +-1, scaled down: its magnitude stays below 21. The table runs past that, well into
// the saturated range, and down through every binade to the smallest subnormal.

namespace
{
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The checks every argument must pass: within the bound of tanh relative to it, never beyond
// +-1, and exactly odd.
testing::AssertionResult closeToTanh(double x, double& worst)
{
    const double approximation = rationalTanh(x);
    const double reference = std::tanh(x);
    const double error = std::abs(approximation - reference);
    worst = std::max(worst, error / std::abs(reference));
    if (!(error <= RationalTanh::relativeErrorBound * std::abs(reference)))
        return testing::AssertionFailure() << "x = " << x << ": off by " << error;
    if (!(std::abs(approximation) <= 1.0))
        return testing::AssertionFailure() << "x = " << x << ": beyond 1";
    if (!sameBits(rationalTanh(-x), -approximation))
        return testing::AssertionFailure() << "x = " << x << ": not odd";
    return testing::AssertionSuccess();
}
} // namespace

TEST(RationalTanh, StaysWithinItsBoundOfTanhOverADenseTable)
{
    double worst = 0.0;
    // Every 1/65536 up to 24: all the way through the curve and the saturation point.
    for (int i = 1; i <= 24 * 65536; ++i)
        ASSERT_TRUE(closeToTanh(static_cast<double>(i) / 65536.0, worst));
    // Small arguments on a logarithmic scale, 32 per binade, down to the smallest subnormal,
    // where only a relative bound says anything.
    for (int i = 0; i <= 1074 * 32; ++i)
        ASSERT_TRUE(closeToTanh(std::exp2(-i / 32.0), worst));
    RecordProperty("largestRelativeError", testing::PrintToString(worst));
}

TEST(RationalTanh, ExtremesAndSpecialValues)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double denormMin = std::numeric_limits<double>::denorm_min();
    struct Case
    {
        double x, expected;
    };
    // Exact results: zero keeps its sign, small arguments come back unchanged as from the
    // library's tanh (this is what lets a ringing filter decay all the way), large ones give
    // exactly +-1.
    const Case cases[] = {
        {0.0, 0.0},
        {-0.0, -0.0},
        {denormMin, denormMin},
        {-37.0 * denormMin, -37.0 * denormMin},
        {std::numeric_limits<double>::min(), std::numeric_limits<double>::min()},
        {1e-30, 1e-30},
        {-3e-9, -3e-9},
        {RationalTanh::saturation, 1.0},
        {-RationalTanh::saturation, -1.0},
        {40.0, 1.0},
        {-1e300, -1.0},
        {std::numeric_limits<double>::max(), 1.0},
        {inf, 1.0},
        {-inf, -1.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(sameBits(rationalTanh(c.x), c.expected)) << "x = " << c.x;
        if (std::abs(c.x) < 1e-8)
        {
            EXPECT_TRUE(sameBits(std::tanh(c.x), c.expected)) << "x = " << c.x;
        }
    }

    // Just below the saturation point the result already rounds to within the bound of 1.
    const double below = std::nextafter(RationalTanh::saturation, 0.0);
    EXPECT_LE(1.0 - rationalTanh(below), RationalTanh::relativeErrorBound);

    EXPECT_TRUE(std::isnan(rationalTanh(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(rationalTanh(-std::numeric_limits<double>::quiet_NaN())));
}
} // namespace ostravel
