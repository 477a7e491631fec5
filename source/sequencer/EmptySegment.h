#pragma once

#include <cstring>
#include <type_traits>

#include "sequencer/Segment.h"

namespace ostravel
{
// The segment in every place of a new store: no hits, one bar, every detail its default.
inline constexpr Segment kEmptySegment{};

// A segment holds no padding, so equal bytes are equal values: one comparison of memory, where
// comparing the cells and their details one by one would take many times as long.
inline bool isEmptySegment(const Segment& segment) noexcept
{
    static_assert(std::has_unique_object_representations_v<Segment>);
    return std::memcmp(&segment, &kEmptySegment, sizeof(Segment)) == 0;
}
} // namespace ostravel
