#include "sequencer/EuclideanRhythm.h"

#include <algorithm>
#include <cstddef>

namespace ostravel
{
std::vector<bool> euclideanRhythm(int hits, int steps, int rotation)
{
    if (steps < 1)
        return {};
    hits = std::clamp(hits, 0, steps);

    // Bjorklund's grouping: start from `hits` groups [x] and `steps - hits` groups [.], and keep
    // appending one of the remainder groups to each of the leading groups until at most one
    // remainder group is left; the groups laid end to end are the rhythm.
    std::vector<std::vector<bool>> leading(static_cast<size_t>(hits), std::vector<bool>{true});
    std::vector<std::vector<bool>> remainder(static_cast<size_t>(steps - hits), std::vector<bool>{false});
    while (remainder.size() > 1 && !leading.empty())
    {
        const size_t pairs = std::min(leading.size(), remainder.size());
        std::vector<std::vector<bool>> joined(pairs);
        for (size_t i = 0; i < pairs; ++i)
        {
            joined[i] = leading[i];
            joined[i].insert(joined[i].end(), remainder[i].begin(), remainder[i].end());
        }
        std::vector<std::vector<bool>> left;
        if (leading.size() > pairs)
            left.assign(leading.begin() + static_cast<std::ptrdiff_t>(pairs), leading.end());
        else
            left.assign(remainder.begin() + static_cast<std::ptrdiff_t>(pairs), remainder.end());
        leading = std::move(joined);
        remainder = std::move(left);
    }

    std::vector<bool> pattern;
    pattern.reserve(static_cast<size_t>(steps));
    for (const auto& group : leading)
        pattern.insert(pattern.end(), group.begin(), group.end());
    for (const auto& group : remainder)
        pattern.insert(pattern.end(), group.begin(), group.end());

    const int turn = ((rotation % steps) + steps) % steps;
    std::rotate(pattern.begin(), pattern.end() - turn, pattern.end());
    return pattern;
}
} // namespace ostravel
