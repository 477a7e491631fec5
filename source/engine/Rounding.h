#pragma once

#include <cmath>

namespace ostravel
{
// The two rounding rules the instrument uses. Integer-valued parameters round to nearest with
// ties to even (as a host's float-to-int would); pitch and step positions round halves away
// from zero. Both are spelled out here so that no call site depends on a default.
inline int roundHalfEven(double value) noexcept
{
    // Parameter values are range-limited, but a restored document could still carry NaN or
    // huge numbers; keep the conversion defined for them.
    if (std::isnan(value))
        return 0;
    value = std::fmin(std::fmax(value, -1.0e9), 1.0e9);
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff > 0.5)
        return static_cast<int>(floorValue) + 1;
    if (diff < 0.5)
        return static_cast<int>(floorValue);
    const auto lower = static_cast<long long>(floorValue);
    return static_cast<int>(lower % 2 == 0 ? lower : lower + 1);
}

inline double roundHalfAwayFromZero(double value) noexcept
{
    return std::round(value);
}
} // namespace ostravel
