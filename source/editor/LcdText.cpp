/*
 * Builds the LCD's strings from the values passed in and keeps no state, so the refresh can build
 * a line twice, from the old and the new values, and compare the results.
 */
#include "editor/LcdText.h"

#include "editor/SegmentName.h"
#include "engine/MachineConstants.h"
#include "engine/MidiNoteMap.h"
#include "engine/PadName.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
namespace LcdText
{
juce::String titleLine(int slot, const juce::String& name)
{
    return padName(slot) + " " + name;
}

juce::String formatLine(int length)
{
    // Samples divided by the memory rate give seconds, printed with three decimals.
    return "12 BIT  26.04 kHz   " + juce::String(static_cast<double>(length) / kMemoryRate, 3) + " s";
}

juce::String zoneLine(int slot, int zone)
{
    // Zones count from 0 in the code and from 1 on the display.
    return "ZONE " + juce::String(zone + 1) + " / " + juce::String(kZoneCount) + "   MIDI " +
           juce::String(slot + kFirstPadNote);
}

juce::String songLine(int entry, int length, int segment)
{
    if (entry < 0)
        return {};
    return "SONG " + juce::String(entry + 1) + "/" + juce::String(length) + "  " + segmentName(segment);
}

juce::String lastLineEnd(const juce::String& kitName, int entry, int length, int segment)
{
    return entry >= 0 ? songLine(entry, length, segment) : kitName;
}
} // namespace LcdText
} // namespace ostravel
