#include "editor/QuarnelEditor.h"

#include "engine/PadName.h"
#include "memory/MemoryLayout.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
// The commands that change the sample memory and the kit, their file dialogs, and files
// dropped on the panel. Each command acts on the pad selected at the click and leaves its
// message in the status line; imports and captures leave the message the processor returns.

namespace
{
using SafeEditor = juce::Component::SafePointer<QuarnelEditor>;

namespace Message
{
const juce::String sampleDeleted{"Selected sample deleted."};
const juce::String trimCommitted{"Trim committed; unused sample memory released."};
const juce::String armCancelled{"Input arm cancelled."};
const juce::String inputArmed{"Input armed at -36 dB threshold. Enable Sample input bus in host."};
const juce::String recordingInput{"Recording Sample input (up to " + juce::String(kZoneSeconds, 1) +
                                  "s). Press REC INPUT to stop."};
} // namespace Message

const juce::String sampleDialogTitle{"Load sample into selected pad"};
const juce::String chopDialogTitle{"Chop a recording across the bank"};
// What import reads, by the extensions such files carry.
const juce::String sampleFilePatterns{
    "*.wav;*.bwf;*.rf64;*.w64;*.aif;*.aiff;*.aifc;*.caf;*.flac;*.ogg;*.oga;*.opus;*.mp3"};

} // namespace

void QuarnelEditor::setUpCommands()
{
    loadSampleButton.onClick = [this] { launchSampleChooser(); };
    loadSampleButton.onMenu = [this] { showChopMenu(); };
    deleteButton.onClick = [this] { deleteSelectedSample(); };
    commitTrimButton.onClick = [this] { commitSelectedTrim(); };
    armInputButton.onClick = [this] { armInput(); };
    recInputButton.onClick = [this] { recordInput(); };
    saveKitButton.onClick = [this] { launchKitChooser(true); };
    openKitButton.onClick = [this] { launchKitChooser(false); };
    openKitButton.onMenu = [this] { showKitMenu(); };
    for (size_t k = 0; k < padButtons.size(); ++k)
        padDragOut.watch(padButtons[k], static_cast<int>(k));
    padDragOut.prepareFile = [this](int k) { return writePadForDrag(k); };
}

void QuarnelEditor::deleteSelectedSample()
{
    ThreadRole::expectMessageThread(__func__);
    instrument.kit().deleteSample(instrument.panel().selectedPad());
    // Said whatever the slot held.
    instrument.panel().setStatusText(Message::sampleDeleted);
}

void QuarnelEditor::commitSelectedTrim()
{
    ThreadRole::expectMessageThread(__func__);
    instrument.kit().commitTrim(instrument.panel().selectedPad());
    instrument.panel().setStatusText(Message::trimCommitted);
}

void QuarnelEditor::armInput()
{
    ThreadRole::expectMessageThread(__func__);
    // Only an arm still waiting is cancelled: one that has just started recording starts over.
    if (instrument.capture().cancelInputArm())
    {
        instrument.panel().setStatusText(Message::armCancelled);
        return;
    }

    // From any other state the capture starts over, dropping whatever was captured.
    instrument.capture().beginCapture(instrument.panel().selectedPad(), false);
    instrument.panel().setStatusText(Message::inputArmed);
}

void QuarnelEditor::recordInput()
{
    ThreadRole::expectMessageThread(__func__);
    // The next refresh stores the capture and shows its message.
    if (instrument.capture().stopInputRecording())
        return;

    instrument.capture().beginCapture(instrument.panel().selectedPad(), true);
    instrument.panel().setStatusText(Message::recordingInput);
}

void QuarnelEditor::launchSampleChooser()
{
    ThreadRole::expectMessageThread(__func__);
    // Replacing the chooser deletes the one before and abandons its dialog.
    kitDialog.reset();
    chooser = std::make_unique<juce::FileChooser>(sampleDialogTitle, juce::File(), sampleFilePatterns,
                                                  useNativeDialog);

    // The file goes to the pad selected now, whatever is selected while the dialog is open.
    const int target = instrument.panel().selectedPad();
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [editor = SafeEditor(this), target](const juce::FileChooser& closed)
                         { sampleDialogClosed(editor, target, closed.getResult()); });
}

void QuarnelEditor::sampleDialogClosed(SafeEditor editor, int targetSlot, const juce::File& chosen)
{
    ThreadRole::expectMessageThread(__func__);
    // Cancelled, or a file that has gone meanwhile: nothing happens and the status stays.
    if (editor == nullptr || !chosen.existsAsFile())
        return;

    auto& instrument = editor->instrument;
    instrument.panel().setStatusText(instrument.kit().importAudioFile(targetSlot, chosen).message());
    editor->refreshPanel();
}

void QuarnelEditor::showChopMenu()
{
    ThreadRole::expectMessageThread(__func__);
    const auto bankLetter = bankName(instrument.panel().currentBank());
    juce::PopupMenu menu;
    menu.addItem("Chop across bank " + bankLetter + "...", [this] { launchChopChooser(false); });
    menu.addItem("Chop into 8 equal slices...", [this] { launchChopChooser(true); });
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&loadSampleButton));
}

void QuarnelEditor::launchChopChooser(bool equalSlices)
{
    ThreadRole::expectMessageThread(__func__);
    kitDialog.reset();
    chooser = std::make_unique<juce::FileChooser>(chopDialogTitle, juce::File(), sampleFilePatterns,
                                                  useNativeDialog);
    // The slices go to the bank shown now, whatever is shown while the dialog is open.
    const int bank = instrument.panel().currentBank();
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [editor = SafeEditor(this), bank, equalSlices](const juce::FileChooser& closed)
                         { chopDialogClosed(editor, bank, equalSlices, closed.getResult()); });
}

void QuarnelEditor::chopDialogClosed(SafeEditor editor, int bank, bool equalSlices, const juce::File& chosen)
{
    ThreadRole::expectMessageThread(__func__);
    if (editor == nullptr || !chosen.existsAsFile())
        return;
    auto& instrument = editor->instrument;
    instrument.panel().setStatusText(instrument.kit().chopIntoBank(bank, chosen, equalSlices).message());
    editor->shownPad = -1;
    editor->refreshPadControls();
}

bool QuarnelEditor::isInterestedInFileDrag(const juce::StringArray&)
{
    return true;
}

void QuarnelEditor::filesDropped(const juce::StringArray& files, int x, int y)
{
    ThreadRole::expectMessageThread(__func__);
    // A pad's own drag let go over the panel brings nothing in from outside.
    if (files.isEmpty() || padDragOut.isHandingOver(juce::File(files[0])) || takeDroppedGroove(files, x, y))
        return;

    // A kit (or a kit's folder) dropped anywhere opens, as OPEN KIT would open it.
    if (files.size() == 1 && isKitToOpen(juce::File(files[0])))
    {
        openKitFile(juce::File(files[0]));
        return;
    }

    if (juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        instrument.panel().setStatusText(
            instrument.kit()
                .chopIntoBank(instrument.panel().currentBank(), juce::File(files[0]), false)
                .message());
        shownPad = -1;
        refreshPadControls();
        return;
    }

    int target = instrument.panel().selectedPad();
    for (int k = 0; k < static_cast<int>(padButtons.size()); ++k)
        if (padButtons[static_cast<size_t>(k)].getBounds().contains(x, y))
            target = instrument.panel().currentBank() * kPadsPerBank + k;

    // Consecutive slots, running on into the following banks; what remains after the last slot
    // is ignored.
    for (const auto& path : files)
    {
        if (target >= kSlotCount)
            break;
        instrument.panel().setStatusText(
            instrument.kit().importAudioFile(target, juce::File(path)).message());
        instrument.panel().selectPad(target);
        ++target;
    }

    refreshPadControls();
}
} // namespace ostravel
