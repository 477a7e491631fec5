#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/SoundEngine.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// A document that passed every check, turned into the data a restore installs.
struct RestoredState
{
    SoundEngine engine;            // the 32 slots of the document; everything else in its reset state
    SegmentStore segments{};       // every segment, empty ones with one bar
    int bank = 0;                  // clamped to 0..3
    int selected = 0;              // clamped to 0..31
    std::vector<int> songChain{0}; // parsed from the "chain" text
    juce::String kitName;          // the "kit" text, empty when the document has none
    juce::ValueTree parameters;    // the checked parameter entries (and the root's other attributes),
                                   // ready for replaceState
};

// What the reader needs to know about the parameter set.
struct ParameterCatalogue
{
    std::function<bool(const juce::String&)> isParameter; // true for the ID of a parameter
    std::array<juce::String, kSlotCount> reverseIds;      // the reverse switch of each slot

    // The value a parameter ends up holding when it is given `value` (limited to its range and
    // snapped to its steps), and the value it holds by default. The restored tree carries
    // exactly these, so what a save writes back does not depend on what the parameter held
    // before. Without them the value read is taken as it is.
    std::function<float(const juce::String& id, float value)> settledValue;
    std::function<float(const juce::String& id)> defaultValue;
};

// Unwraps, parses and checks a state block. Returns nothing for a block that is ignored (too
// large, not wrapped, not parseable, another root, another schema) or abandoned (any check of
// a SAMPLE, PATTERN, parameter value or zone fails). Touches nothing but its own temporaries.
std::unique_ptr<RestoredState> readStateBlock(const void* data, size_t sizeInBytes,
                                              const ParameterCatalogue& catalogue);

// The same checks on a parsed document.
std::unique_ptr<RestoredState> readStateDocument(const juce::XmlElement& document,
                                                 const ParameterCatalogue& catalogue);
} // namespace ostravel
