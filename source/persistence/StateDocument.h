#pragma once

#include <array>
#include <memory>

#include <juce_core/juce_core.h>

#include "persistence/StateSnapshot.h"

namespace ostravel
{
// The kit document. Its root is tagged with the parameter tree's type and carries the
// attributes "schema", "bank", "selected" and "chain" (in that order; then "kit" for a kit with a
// name and "detail" + index for each segment with step detail, StepDetailText; followed by any
// other properties of the parameter tree); its children are the parameter tree's entries, then one
// SAMPLE element per slot ("slot", "name", "zone", the samples as block text), then one
// PATTERN element per segment ("index", "bars", the 2048 step cells as block text).
namespace StateDocument
{
inline constexpr const char* rootTag = "QuarnelState";
inline constexpr const char* sampleTag = "SAMPLE";
inline constexpr const char* patternTag = "PATTERN";
inline constexpr const char* parameterTag = "PARAM"; // the parameter tree's entries

// The root attributes every save writes from the kit itself; the parameter tree never holds
// them.
inline constexpr std::array<const char*, 5> rootAttributes{"schema", "bank", "selected", "chain", "kit"};
} // namespace StateDocument

std::unique_ptr<juce::XmlElement> buildStateDocument(const StateSnapshot& snapshot);
} // namespace ostravel
