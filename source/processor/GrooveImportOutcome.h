#pragma once

#include <juce_core/juce_core.h>

#include "sequencer/GrooveMidi.h"

namespace ostravel
{
// What reading a MIDI file into a segment did. Only `imported` changed the segment; a refused
// file keeps the reader's reason. The words are made in OutcomeMessages.cpp.
struct GrooveImportOutcome
{
    enum class Kind
    {
        imported,
        unreadable, // the file could not be read at all
        refused,    // read, but not a groove: `refusal` says why
    };

    Kind kind = Kind::unreadable;
    juce::String fileName;
    int segment = 0;
    GrooveMidi::Groove::Outcome refusal = GrooveMidi::Groove::Outcome::read;
    int bars = 0;
    int notes = 0;
    int ignored = 0;
    int dropped = 0;
    int fileBars = 0;

    bool imported() const noexcept { return kind == Kind::imported; }
    juce::String message() const;
};
} // namespace ostravel
