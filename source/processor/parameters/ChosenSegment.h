#pragma once

#include <juce_core/juce_core.h>

#include "engine/Rounding.h"
#include "processor/parameters/ParameterRefs.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// The segment the "pattern" parameter names right now: the one the audio callback snapshots at
// its next block, read without waiting for that block.
inline int chosenSegment(const ParameterRefs& refs) noexcept
{
    return juce::jlimit(0, kHighestSegment, roundHalfEven(refs.pattern->load()));
}
} // namespace ostravel
