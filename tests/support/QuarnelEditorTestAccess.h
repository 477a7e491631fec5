/*
 * Gives tests direct references to the private widgets of a live editor and forwards calls to its
 * private dialog handlers, adding no logic or state of its own. A test takes a reference from an
 * accessor, operates or inspects the widget, then reads the result from the editor or the
 * processor. The references point into the editor, so they dangle once it is destroyed: fetch them
 * again after EditorRig closes and reopens it.
 */
#pragma once

#include "editor/QuarnelEditor.h"

namespace ostravel
{
// Tests reach the editor's widgets through this one friend, by the names the editor gives them.
struct QuarnelEditorTestAccess
{
    using E = QuarnelEditor;

    // Returning auto& keeps the member's exact type without naming it here and avoids a copy, so a
    // change made through the result reaches the editor itself.
    static auto& padButtons(E& e) { return e.padButtons; }
    static auto& bankButtons(E& e) { return e.bankButtons; }
    static auto& stepButtons(E& e) { return e.stepButtons; }
    static auto& padFaders(E& e) { return e.padFaders; }
    static auto& padNameLabels(E& e) { return e.padNameLabels; }
    static auto& padSliders(E& e) { return e.padSliders; }
    static auto& padSliderLabels(E& e) { return e.padSliderLabels; }

    static auto& masterSlider(E& e) { return e.masterSlider; }
    static auto& tempoSlider(E& e) { return e.tempoSlider; }
    static auto& inputSlider(E& e) { return e.inputSlider; }
    static auto& cutoffSlider(E& e) { return e.cutoffSlider; }
    static auto& resonanceSlider(E& e) { return e.resonanceSlider; }
    static auto& speedSlider(E& e) { return e.speedSlider; }

    // A selection made through EditorRig::choose notifies synchronously, so listeners have already
    // run when it returns.
    static auto& faderModeBox(E& e) { return e.faderModeBox; }
    static auto& padModeBox(E& e) { return e.padModeBox; }
    static auto& outputBox(E& e) { return e.outputBox; }
    static auto& segmentBox(E& e) { return e.segmentBox; }
    static auto& barsBox(E& e) { return e.barsBox; }
    static auto& swingBox(E& e) { return e.swingBox; }
    static auto& barPageBox(E& e) { return e.barPageBox; }

    static auto& midiHandle(E& e) { return e.midiHandle; }

    // triggerClick only posts a message, so a click takes effect once messages are dispatched;
    // EditorRig::click does both.
    static auto& runStopButton(E& e) { return e.runStopButton; }
    static auto& recButton(E& e) { return e.recButton; }
    static auto& loadSampleButton(E& e) { return e.loadSampleButton; }
    static auto& deleteButton(E& e) { return e.deleteButton; }
    static auto& commitTrimButton(E& e) { return e.commitTrimButton; }
    static auto& armInputButton(E& e) { return e.armInputButton; }
    static auto& recInputButton(E& e) { return e.recInputButton; }
    static auto& saveKitButton(E& e) { return e.saveKitButton; }
    static auto& openKitButton(E& e) { return e.openKitButton; }
    static auto& allStopButton(E& e) { return e.allStopButton; }
    static auto& clearSegButton(E& e) { return e.clearSegButton; }
    static auto& chooser(E& e) { return e.chooser; }
    static auto& padDragOut(E& e) { return e.padDragOut; }
    static auto& reverseButton(E& e) { return e.reverseButton; }

    static auto& hostToggle(E& e) { return e.hostToggle; }
    static auto& filtersToggle(E& e) { return e.filtersToggle; }
    static auto& pairAllocToggle(E& e) { return e.pairAllocToggle; }
    static auto& songToggle(E& e) { return e.songToggle; }
    static auto& songChainEditor(E& e) { return e.songChainEditor; }
    static auto& tooltipWindow(E& e) { return e.tooltipWindow; }
    // The panel's cached static layer, to draw a panel from nothing.
    static auto& panelBackground(E& e) { return e.panelBackground; }

    // Exactly what the LOAD SAMPLE and kit dialogs call when they close, with the file they
    // return (an empty one when cancelled).
    static void sampleDialogClosed(juce::Component::SafePointer<E> editor, int targetSlot,
                                   const juce::File& chosen)
    {
        // The E:: qualifier is essential: without it the call would find this wrapper and recurse
        // forever. The handler is static and takes a SafePointer, which turns null when the editor
        // is deleted, so a test can also close the editor first.
        E::sampleDialogClosed(editor, targetSlot, chosen);
    }
    // Returned by value, so the caller holds its own menu object.
    static juce::PopupMenu kitMenu(E& e) { return e.kitMenu(); }
    static void kitDialogClosed(juce::Component::SafePointer<E> editor, bool save, const juce::File& chosen)
    {
        E::kitDialogClosed(editor, save, chosen);
    }
    static void sfzDialogClosed(juce::Component::SafePointer<E> editor, const juce::File& chosen)
    {
        E::sfzDialogClosed(editor, chosen);
    }
    // The optional keeps "no segment" (std::nullopt) distinct from segment 0.
    static void grooveDialogClosed(juce::Component::SafePointer<E> editor, bool save,
                                   std::optional<int> segment, const juce::File& chosen)
    {
        E::grooveDialogClosed(editor, save, segment, chosen);
    }
};
} // namespace ostravel
