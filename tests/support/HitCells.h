#pragma once

#include "processor/Instrument.h"

namespace ostravel
{
// How many cells of all the instrument's segments hold a hit: what a recording changed, counted
// from outside.
inline int hitCellCount(const Instrument& instrument)
{
    int count = 0;
    for (int segment = 0; segment < kSegmentCount; ++segment)
        for (const auto cell : instrument.sequences().copySegment(segment).cells)
            count += cell != 0 ? 1 : 0;
    return count;
}
} // namespace ostravel
