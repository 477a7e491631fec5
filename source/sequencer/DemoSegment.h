#pragma once

#include "sequencer/Segment.h"

namespace ostravel
{
// Empties every segment (all cells 0, one bar) and writes the one-bar demo rhythm for the first
// four demo sounds into segment 0.
void resetSegmentsWithDemo(SegmentStore& segments) noexcept;
} // namespace ostravel
