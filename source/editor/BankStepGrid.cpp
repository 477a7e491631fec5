/*
 * Draws one bar of a bank as a grid of cells and turns presses on it into requests to toggle a
 * step or set its velocity. `show` replaces the view that both painting and hit-testing read. A
 * press notes its cell, a drag changes only the copy shown here, and the release calls the
 * callback, leaving the edit itself to the owner.
 */
#include "editor/BankStepGrid.h"

#include <cstdlib>

#include "editor/PanelPalette.h"

namespace ostravel
{
namespace
{
using PanelPalette::colour;
} // namespace

juce::Rectangle<int> BankStepGrid::cellBounds(int row, int step)
{
    // The gaps, 4 units across and 3 down, belong to no cell, so a press there does nothing. Step
    // 2 of row 1 starts at (238, 19).
    return {namesWidth + columnPitch * step, rowPitch * row + 1, columnPitch - 4, rowPitch - 3};
}

void BankStepGrid::show(const View& view)
{
    // `current` includes a velocity being dragged, so a view without it counts as different and
    // replaces it.
    if (view == current)
        return;
    current = view;
    repaint();
}

void BankStepGrid::paint(juce::Graphics& g)
{
    g.setFont(juce::Font(12.0f));
    for (int row = 0; row < kPadsPerBank; ++row)
    {
        const auto r = static_cast<size_t>(row);
        const bool selected = row == current.selectedRow;
        g.setColour(colour(selected ? PanelPalette::accent : PanelPalette::lightText)
                        .withAlpha(selected ? 1.0f : 0.8f));
        g.drawText(current.names[r].substring(0, 15), 0, rowPitch * row, namesWidth - 8, rowPitch,
                   juce::Justification::centredLeft, true);

        for (int step = 0; step < kStepsPerBar; ++step)
        {
            const auto cell = cellBounds(row, step).toFloat();
            // Each beat's first step a shade lighter, so the bar reads in fours.
            g.setColour(colour(step % 4 == 0 ? PanelPalette::buttonFace : PanelPalette::faderSlot));
            g.fillRoundedRectangle(cell, 2.0f);
            if (const auto value = current.cells[r][static_cast<size_t>(step)]; value != 0)
            {
                // Velocity 1 gives an alpha of about 0.26 and 127 gives 1.0, so the softest hit
                // still shows.
                g.setColour(colour(PanelPalette::accent)
                                .withAlpha(0.25f + 0.75f * static_cast<float>(value) / 127.0f));
                g.fillRoundedRectangle(cell, 2.0f);
            }
        }
    }

    if (current.playingColumn >= 0)
    {
        const auto top = cellBounds(0, current.playingColumn);
        const auto bottom = cellBounds(kPadsPerBank - 1, current.playingColumn);
        g.setColour(colour(PanelPalette::accent));
        g.drawRoundedRectangle(top.getUnion(bottom).toFloat().expanded(1.5f), 2.0f, 1.0f);
    }
}

int BankStepGrid::draggedVelocity(int startValue, int rise)
{
    // The floor is 1 because 0 means an empty cell: dragging down never removes a hit. From 110, a
    // rise of 40 stops at 127.
    return juce::jlimit(1, 127, startValue + rise);
}

void BankStepGrid::mouseDown(const juce::MouseEvent& event)
{
    // Cleared first, so a popup click or a miss leaves row -1, which the drag and the release
    // ignore.
    press = {};
    if (event.mods.isPopupMenu())
        return;
    const auto at = event.getPosition();
    for (int row = 0; row < kPadsPerBank; ++row)
        for (int step = 0; step < kStepsPerBar; ++step)
            if (cellBounds(row, step).contains(at))
            {
                const int value = current.cells[static_cast<size_t>(row)][static_cast<size_t>(step)];
                press = {row, step, value != 0 ? value : emptyCellVelocity, false};
                return;
            }
}

void BankStepGrid::mouseDrag(const juce::MouseEvent& event)
{
    if (press.row < 0)
        return;
    // Screen y grows downwards, so the distance is negated to make up positive.
    const int rise = -event.getDistanceFromDragStartY();
    // Once past the threshold the press stays a drag, even if the pointer returns to its start.
    if (!press.dragging && std::abs(rise) < dragThreshold)
        return;
    press.dragging = true;
    // Shown as it moves; the edit is made once, at the release.
    auto& cell = current.cells[static_cast<size_t>(press.row)][static_cast<size_t>(press.step)];
    cell = static_cast<uint8_t>(draggedVelocity(press.startValue, rise));
    repaint();
}

void BankStepGrid::mouseUp(const juce::MouseEvent& event)
{
    const auto released = press;
    press = {};
    if (released.row < 0)
        return;
    if (!released.dragging)
    {
        if (onToggle)
            onToggle(released.row, released.step);
    }
    else if (onVelocity)
    {
        // Worked out again from the release position, since `show` may have replaced the dragged
        // cell.
        onVelocity(released.row, released.step,
                   draggedVelocity(released.startValue, -event.getDistanceFromDragStartY()));
    }
}
} // namespace ostravel
