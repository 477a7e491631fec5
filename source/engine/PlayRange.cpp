/*
 * Turns a pad's start, end and loop fractions into sample indices, clamping them in an order that
 * leaves at least one sample to play.
 */
#include "engine/PlayRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostravel
{
namespace
{
// Truncation toward zero that stays defined for any float a corrupted parameter could hold.
int truncateToInt(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    // Half the int maximum, because the maximum itself rounds up to 2^31 as a float and would
    // overflow when cast back.
    constexpr auto limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(std::clamp(value, -limit, limit));
}
} // namespace

PlayRange computePlayRange(float startFraction, float endFraction, float loopFraction, int n) noexcept
{
    n = std::max(n, 1);
    const auto length = static_cast<float>(n);

    PlayRange range;
    range.start = std::clamp(truncateToInt(length * startFraction), 0, n - 1);

    // With n = 100, a start of 1.0 gives 99, so an end of 0.5 (50) is raised to 100.
    range.end = truncateToInt(length * endFraction);
    if (range.end > n)
        range.end = n;
    else if (range.end < range.start + 1)
        range.end = range.start + 1;

    const int span = range.end - range.start;
    range.loopLength = std::clamp(truncateToInt(static_cast<float>(span) * loopFraction), 0, span);
    return range;
}
} // namespace ostravel
