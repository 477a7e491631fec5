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
// One edit the instrument can take back and make again: each part it changed, as it was before
// and as it was after. Undo puts every "before" back, redo every "after".
struct UndoStep
{
    // A pad's sample and the play region that goes with it: start, end and loop as the
    // parameters' normalised values, so that putting them back lands on exactly the same values.
    struct PadSide
    {
        SampleSlot slot;
        std::array<float, 3> playRegion{};

        bool operator==(const PadSide& other) const noexcept
        {
            return slot.samples == other.slot.samples && slot.name == other.slot.name &&
                   slot.zone == other.slot.zone && playRegion == other.playRegion;
        }
    };
    struct PadEdit
    {
        int slot = 0;
        PadSide before, after;
    };
    struct SegmentEdit
    {
        int index = 0;
        Segment before, after;
    };
    struct ChainEdit
    {
        std::vector<int> before, after;
    };
    // A whole kit replaced at once: the state documents before and after.
    struct KitEdit
    {
        juce::MemoryBlock before, after;
    };

    // What the status line names: "delete B3", "song chain", ...
    juce::String label;
    std::optional<PadEdit> pad;
    std::vector<SegmentEdit> segments;
    std::optional<ChainEdit> chain;
    std::optional<KitEdit> kit;

    // The memory the step holds, for the history's bound.
    size_t heldBytes() const noexcept;
};
} // namespace ostravel
