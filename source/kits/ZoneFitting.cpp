#include "kits/ZoneFitting.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace ostravel
{
namespace
{
// The zones of every sound under `limit`, or nothing when they do not all fit.
std::optional<std::array<int, kSlotCount>> packUnder(const std::array<int, kSlotCount>& lengths, int limit)
{
    std::array<int, kSlotCount> order{};
    std::iota(order.begin(), order.end(), 0);
    const auto sized = [&](int slot) { return std::min(lengths[static_cast<size_t>(slot)], limit); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sized(a) > sized(b); });

    std::array<int, kSlotCount> zones{};
    zones.fill(-1);
    std::array<int, kZoneCount> used{};
    for (const int slot : order)
    {
        const int length = sized(slot);
        if (length <= 0)
            continue;
        const auto zone = std::find_if(used.begin(), used.end(),
                                       [&](int usage) { return usage + length <= kZoneCapacity; });
        if (zone == used.end())
            return std::nullopt;
        *zone += length;
        zones[static_cast<size_t>(slot)] = static_cast<int>(zone - used.begin());
    }
    return zones;
}

int64_t totalUnder(const std::array<int, kSlotCount>& lengths, int limit)
{
    int64_t total = 0;
    for (const int length : lengths)
        total += std::min(std::max(length, 0), limit);
    return total;
}
} // namespace

ZoneFit fitIntoZones(const std::array<int, kSlotCount>& lengths)
{
    ZoneFit fit;
    if (const auto zones = packUnder(lengths, kZoneCapacity))
    {
        fit.zones = *zones;
        return fit;
    }

    // The largest limit whose total the four zones could hold, found by halving...
    int low = kShortestFittedLength;
    int high = kZoneCapacity;
    while (low < high)
    {
        const int middle = low + (high - low + 1) / 2;
        if (totalUnder(lengths, middle) <= int64_t{kZoneCount} * kZoneCapacity)
            low = middle;
        else
            high = middle - 1;
    }
    // ...then lowered until the sounds also pack, each whole into one zone. Eight sounds of an
    // eighth of a zone fill each zone, so this ends there at the latest (above 50 ms).
    for (int limit = low;; --limit)
        if (const auto zones = packUnder(lengths, limit))
        {
            fit.lengthLimit = limit;
            fit.zones = *zones;
            return fit;
        }
}

void shortenWithFade(std::vector<int16_t>& samples, int length)
{
    const int kept = std::clamp(length, 0, static_cast<int>(samples.size()));
    samples.resize(static_cast<size_t>(kept));
    const int fade = std::min(kFadeLength, kept);
    // The k-th value from the end (k = 1..fade) keeps k / (fade + 1) of its level, rounded to
    // the nearest with halves away from zero.
    for (int k = 1; k <= fade; ++k)
    {
        auto& value = samples[static_cast<size_t>(kept - k)];
        const int scaled = value * k;
        const int divisor = fade + 1;
        const int rounded =
            scaled >= 0 ? (scaled + divisor / 2) / divisor : -((-scaled + divisor / 2) / divisor);
        value = static_cast<int16_t>(rounded);
    }
}
} // namespace ostravel
