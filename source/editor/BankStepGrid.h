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
// toggled (`onToggle`), as the step grid's button of that pad and step would; a vertical drag
// from a cell sets its hit's velocity (up louder, a step of velocity per unit), shown as it
// moves and asked for once, at the release (`onVelocity`).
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
    std::function<void(int row, int step, int velocity)> onVelocity;

    // How far the pointer moves before a press becomes a drag, and the velocity of a drag that
    // starts on an empty cell.
    static constexpr int dragThreshold = 3;
    static constexpr int emptyCellVelocity = 110;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    // The velocity a drag from `startValue` sets after moving `rise` units up.
    static int draggedVelocity(int startValue, int rise);

    View current;
    // The cell a press landed on, and whether it has become a drag.
    struct Press
    {
        int row = -1;
        int step = -1;
        int startValue = 0;
        bool dragging = false;
    };
    Press press;
};
} // namespace ostravel
