/*
 * Turns a press on a watched pad button into an external file drag once the pointer leaves the
 * window, and holds the editor's method that renders a pad to a file for such a drag. A press runs
 * from mouseDown, which rearms the listener, to the first mouseDrag outside the window, which asks
 * prepareFile for a file and passes it to the framework. Until the receiver is done, isHandingOver
 * recognises that file.
 */
#include "editor/PadDragOut.h"

#include "editor/QuarnelEditor.h"
#include "engine/MachineConstants.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
PadDragOut::PadDragOut(juce::Component& owner)
    : window(owner)
{
}

PadDragOut::~PadDragOut()
{
    *alive = false;
    // Each button keeps a plain pointer to this listener, so the watched buttons must still exist
    // here.
    for (auto& [button, k] : buttons)
        button->removeMouseListener(this);
}

void PadDragOut::watch(juce::Component& button, int k)
{
    buttons.emplace_back(&button, k);
    // Passing false leaves out events of the button's children, so padOf can match the event's
    // component against the button itself.
    button.addMouseListener(this, false);
}

bool PadDragOut::isHandingOver(const juce::File& file) const
{
    return handingOver && file == handedOver;
}

int PadDragOut::padOf(const juce::Component* button) const
{
    for (const auto& [watched, k] : buttons)
        if (watched == button)
            return k;
    return -1;
}

void PadDragOut::mouseDown(const juce::MouseEvent&)
{
    leftWindow = false;
}

void PadDragOut::mouseDrag(const juce::MouseEvent& event)
{
    const int k = padOf(event.eventComponent);
    if (leftWindow || k < 0 || event.mods.isPopupMenu())
        return;
    // Only a drag that leaves the window hands the sound over: within it, a press that wanders
    // is still a press on the panel.
    const auto inWindow = event.getEventRelativeTo(&window).position;
    if (window.getLocalBounds().toFloat().contains(inWindow))
        return;
    // Set before the file is written, so that one press tries the handover once, even if writing
    // fails.
    leftWindow = true;

    const auto file = prepareFile ? prepareFile(k) : juce::File();
    if (!file.existsAsFile())
        return;
    handedOver = file;
    handingOver = juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false,
                                                                             event.eventComponent,
                                                                             [this, stillHere = alive]
                                                                             {
                                                                                 // The callback shares ownership of the flag, so it
                                                                                 // can still read it after the destructor has cleared
                                                                                 // it, and then touches no member.
                                                                                 if (*stillHere)
                                                                                     handingOver = false;
                                                                             });
}

juce::File QuarnelEditor::padSoundsFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Ostravel Sounds");
}

juce::File QuarnelEditor::writePadForDrag(int k)
{
    ThreadRole::expectMessageThread(__func__);
    // The button index counts within the bank shown: with 8 pads per bank, button 3 of bank 1 is
    // slot 1 * 8 + 3 = 11.
    const int slot = instrument.panel().currentBank() * kPadsPerBank + k;
    const auto folder = padSoundsFolder();
    const auto file = folder.getChildFile(instrument.exports().padBounceFileName(slot));
    if (!folder.createDirectory())
    {
        instrument.panel().setStatusText("Cannot write the sound to " + folder.getFullPathName() + ".");
        return {};
    }
    const auto outcome = instrument.exports().bouncePad(slot, file, instrument.audio().currentSampleRate());
    instrument.panel().setStatusText(outcome.message());
    // An empty File fails the existsAsFile check in mouseDrag, so a failed bounce starts no drag.
    return outcome.written() ? file : juce::File();
}
} // namespace ostravel
