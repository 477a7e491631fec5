#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/SampleSlot.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// The parts an edit can change, each as it was before and as it was after. (Declared outside
// EditStep so that each is complete before the step holds it in an optional.)

// A pad's sample and the play region that goes with it: start, end and loop as the parameters'
// normalised values, so that putting them back lands on exactly the same values.
struct EditPadSide
{
    SampleSlot slot;
    std::array<float, 3> playRegion{};

    bool operator==(const EditPadSide&) const = default;
};

struct PadChange
{
    int slot = 0;
    EditPadSide before, after;
};

struct SegmentChange
{
    int index = 0;
    Segment before, after;
};

struct ChainChange
{
    std::vector<int> before, after;
};

// A parameter an edit sets along with what it changes (a chop's tempo), as normalised values.
struct ParameterChange
{
    juce::String id;
    float before = 0.0f, after = 0.0f;
};

// The kit's name.
struct KitNameChange
{
    juce::String before, after;
};

// A whole kit replaced at once: the state documents before and after.
struct KitChange
{
    juce::MemoryBlock before, after;
};

// One edit the instrument can take back and make again: each part it changed, as it was before
// and as it was after. Undo puts every "before" back, redo every "after".
struct EditStep
{
    using PadSide = EditPadSide;
    using PadEdit = PadChange;
    using SegmentEdit = SegmentChange;
    using ChainEdit = ChainChange;
    using KitEdit = KitChange;
    using ParameterEdit = ParameterChange;
    using KitNameEdit = KitNameChange;

    // What the status line names: "delete B3", "song chain", ...
    juce::String label;
    std::vector<PadEdit> pads;
    std::vector<SegmentEdit> segments;
    std::vector<ParameterEdit> parameters;
    std::optional<ChainEdit> chain;
    std::optional<KitNameEdit> kitName;
    std::optional<KitEdit> kit;

    // The memory the step holds, for the history's bound.
    size_t heldBytes() const noexcept;
};
} // namespace ostravel
