#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// The lines of the panel's LCD: three for the selected pad slot, one for the song playing.
namespace LcdText
{
// Bank letter, pad number, a blank and the name: "A1 Low Kick" (the painting ends a name too
// long for the display in "...").
juce::String titleLine(int slot, const juce::String& name);

// The memory format and the sample's length in seconds: "12 BIT  26.04 kHz   0.600 s".
juce::String formatLine(int length);

// The slot's zone (0 when empty) and its MIDI note: "ZONE 2 / 4   MIDI 45".
juce::String zoneLine(int slot, int zone);

// Where the song stands while SONG plays: the chain entry (counted from 1) of the chain's length
// and the segment that entry plays, "SONG 3/8  SEG 02"; empty for an entry below 0 (no song
// playing).
juce::String songLine(int entry, int length, int segment);

// What the right end of the last line shows: the song's place while it plays (an entry of 0 or
// more), else the opened kit's name.
juce::String lastLineEnd(const juce::String& kitName, int entry, int length, int segment);
} // namespace LcdText
} // namespace ostravel
