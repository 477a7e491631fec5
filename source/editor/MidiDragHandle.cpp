#include "editor/MidiDragHandle.h"

#include "editor/PanelPalette.h"

namespace ostravel
{
namespace
{
// A press becomes a drag once the pointer has moved this far (pixels), as the framework's own
// drags do.
constexpr int dragThreshold = 4;
} // namespace

MidiDragHandle::MidiDragHandle()
{
    // The pointing hand of the panel's buttons. (The framework's dragging hand is decoded from an
    // image by a reader that reads before its buffer; the external drag shows it anyway.)
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setTooltip("Drag onto a track of your DAW to take the segment (the song with SONG on) as a MIDI file; "
               "click for more. Drop a MIDI file onto the step grid to read it into the segment.");
}

MidiDragHandle::~MidiDragHandle()
{
    *alive = false;
}

bool MidiDragHandle::isHandingOver(const juce::File& file) const
{
    return handingOver && file == handedOver;
}

void MidiDragHandle::paint(juce::Graphics& g)
{
    using namespace PanelPalette;
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(colour(buttonFace));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(colour(accent).withAlpha(isMouseOverOrDragging() ? 1.0f : 0.7f));
    g.drawRoundedRectangle(area, 3.0f, 1.0f);

    // Two columns of grip dots, then the label.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            g.fillRect(6 + 3 * column, getHeight() / 2 - 4 + 3 * row, 2, 2);
    g.setColour(colour(lightText));
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText("MIDI", getLocalBounds().withTrimmedLeft(12), juce::Justification::centred, false);
}

void MidiDragHandle::mouseDown(const juce::MouseEvent&)
{
    dragged = false;
}

void MidiDragHandle::mouseDrag(const juce::MouseEvent& event)
{
    if (dragged || event.getDistanceFromDragStart() < dragThreshold)
        return;
    dragged = true;
    repaint();

    const auto file = prepareFile ? prepareFile() : juce::File();
    if (!file.existsAsFile())
        return;
    handedOver = file;
    handingOver =
        juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false, this,
                                                                   [this, stillHere = alive]
                                                                   {
                                                                       if (*stillHere)
                                                                           handingOver = false;
                                                                   });
}

void MidiDragHandle::mouseUp(const juce::MouseEvent&)
{
    if (!dragged && onClick)
        onClick();
    dragged = false;
    repaint();
}
} // namespace ostravel
