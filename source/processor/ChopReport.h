#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "sequencer/BreakPattern.h"

namespace ostravel
{
// What a chop did: the message for the user, where each slice begins in the file (frames at the
// file's rate), whether the slices were stored, and the pattern written to the segment if any.
struct ChopReport
{
    juce::String message;
    std::vector<int64_t> sliceStarts;
    double fileRate = 0.0;
    bool stored = false;
    std::optional<BreakPattern> pattern;
};
} // namespace ostravel
