#pragma once

#include "sequencer/Segment.h"

namespace ostravel
{
// The segment made twice as long, its bars played again after themselves: one bar becomes two,
// two become four, every pad's cells of the first half copied into the second. A segment of
// three or four bars cannot double within four bars and is left as it is; the result says
// whether it doubled.
bool doubleSegment(Segment& segment) noexcept;
} // namespace ostravel
