#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// The three lines of the panel's LCD for the selected pad slot.
namespace LcdText
{
// Bank letter, pad number, a blank and the name: "A1 Low Kick" (the painting ends a name too
// long for the display in "...").
juce::String titleLine(int slot, const juce::String& name);

// The memory format and the sample's length in seconds: "12 BIT  26.04 kHz   0.600 s".
juce::String formatLine(int length);

// The slot's zone (0 when empty) and its MIDI note: "ZONE 2 / 4   MIDI 45".
juce::String zoneLine(int slot, int zone);
} // namespace LcdText
} // namespace ostravel
