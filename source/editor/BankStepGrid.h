#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/MachineConstants.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// The whole bank's beat at a glance, in the faders' place: a row per pad of the bank shown, its
// name at the left, and a cell per step of the bar the step grid shows, lit as bright as its
// hit is loud; the step playing is marked across the rows. A click on a cell asks for it to be
// toggled (`onToggle`), as the step grid's button of that pad and step would.
class BankStepGrid : public juce::Component
{
public:
    // What the grid shows.
    struct View
    {
        std::array<std::array<uint8_t, kStepsPerBar>, kPadsPerBank> cells{};
        std::array<juce::String, kPadsPerBank> names;
        int selectedRow = -1;   // the selected pad's row, -1 when it lies in another bank
        int playingColumn = -1; // the step playing on the bar shown, -1 for none
        bool operator==(const View&) const = default;
    };

    // Where the names end and the cells begin, and each cell's pitch, in the grid's own units.
    static constexpr int namesWidth = 112;
    static constexpr int columnPitch = 63;
    static constexpr int rowPitch = 18;

    // The cell of (row, step) in the grid's coordinates.
    static juce::Rectangle<int> cellBounds(int row, int step);

    // Shows `view`, repainting only when it differs from what is shown.
    void show(const View& view);
    const View& shown() const noexcept { return current; }

    std::function<void(int row, int step)> onToggle;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;

private:
    View current;
};
} // namespace ostravel
