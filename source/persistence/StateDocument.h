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

// The document as an element tree; with `blockTexts` false, every SAMPLE's and PATTERN's text is
// left empty (what writeStateBlock fills in).
std::unique_ptr<juce::XmlElement> buildStateDocument(const StateSnapshot& snapshot, bool blockTexts = true);

// The document as the state block a host keeps, exactly the bytes of
// juce::AudioProcessor::copyXmlToBinary(*buildStateDocument(snapshot), destination), written
// several times faster: the framework writes the small rest of the document, and the block
// texts, most of its bytes, which need no escaping, go straight into place.
void writeStateBlock(const StateSnapshot& snapshot, juce::MemoryBlock& destination);
} // namespace ostravel
