#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What reading a MIDI file into a segment did: the message for the user and whether the segment
// now holds the file's groove (when not, nothing changed).
struct GrooveImportReport
{
    juce::String message;
    bool imported = false;
};
} // namespace ostravel
