#pragma once

#include <optional>

#include <juce_core/juce_core.h>

#include "sequencer/Segment.h"

namespace ostravel
{
// A segment's detail as the text of one attribute of the kit document's root, "detail" and the
// segment's index: only what differs from the defaults, as space-separated words:
//
//   humanize=MS,PERCENT                   the segment's humanize (when either is not 0)
//   seed=N                                its seed (when not 0)
//   cell=PAD:STEP:CHANCE:REPEATS:NUDGE    a cell whose detail is not the default (pad 0..31,
//                                         step 0..63), in the order of the cells
//
// e.g. detail3="humanize=8,20 seed=7 cell=2:4:50:3:-10". A segment without detail has no such
// attribute, so a document without detail keeps its bytes. On the root, an instrument that does
// not know the attribute keeps it among the root's other attributes and writes it back.
namespace StepDetailText
{
inline constexpr const char* attributePrefix = "detail";

// The attribute's name for segment `index`.
juce::String attributeName(int index);
// The segment a root attribute's name stands for ("detail0" to "detail99"), or none.
std::optional<int> segmentOfAttribute(const juce::String& name);

// Empty for a segment without detail.
juce::String write(const Segment& segment);
// Reads `text` into the segment's detail; false when a word is malformed or a value lies out
// of its range (the document is then abandoned).
bool read(const juce::String& text, Segment& segment);
} // namespace StepDetailText
} // namespace ostravel
