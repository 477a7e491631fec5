#pragma once

#include <atomic>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "persistence/StateReader.h"

namespace ostravel
{
// What both parameter stores share about their parameters.

// The parameter with an ID, or null.
using ParameterLookup = std::function<const juce::RangedAudioParameter*(const juce::String& id)>;

// What a restore checks a document's parameters against: which IDs are parameters, the value
// each settles on and its default.
ParameterCatalogue catalogueOf(const ParameterLookup& find);

// Every parameter by ID with its raw value, in the order the store keeps them.
using EachParameter =
    std::function<void(const std::function<void(const juce::String& id, const std::atomic<float>& raw)>&)>;

// The framework's tree resets a parameter that has no entry in a new tree to its default. A
// restore keeps such a parameter's current value instead: it gets an entry with that value.
void addEntriesForMissingParameters(juce::ValueTree& tree, const EachParameter& eachParameter);
} // namespace ostravel
