#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// What one edit may change, named before it runs: the edit history copies exactly these parts
// before and after the change, in the same critical section as the change itself.
struct EditParts
{
    // Pads by slot: the sample, name and zone, with the play region (start, end, loop) that
    // goes with them.
    std::vector<int> pads;
    // Segments by index.
    std::vector<int> segments;
    bool songChain = false;
    // The kit's name (another instrument's kit opened onto the pads names it).
    bool kitName = false;
    // Other parameters the edit may set (a chop's tempo), by ID; recorded only when changed.
    std::vector<juce::String> parameters;

    static EditParts pad(int slot)
    {
        EditParts parts;
        parts.pads.push_back(slot);
        return parts;
    }
    static EditParts segment(int index)
    {
        EditParts parts;
        parts.segments.push_back(index);
        return parts;
    }
    static EditParts chain()
    {
        EditParts parts;
        parts.songChain = true;
        return parts;
    }
};
} // namespace ostravel
