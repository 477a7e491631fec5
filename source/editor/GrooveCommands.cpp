/*
 * Moves grooves between the sequencer and MIDI files: out by a drag or a save dialog, in by an
 * open dialog or a drop on the step grid. Both ways out ask the sequences which groove is chosen
 * and pass it to the exports, while both ways in end in importGroove. The dialogs run
 * asynchronously, so the segment is fixed before one opens and travels with the callback, which
 * holds the editor only by a safe pointer. Results and failures are reported in the panel's status
 * line.
 */
#include "editor/QuarnelEditor.h"

#include "processor/GrooveExportOutcome.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
// The panel's way in and out for grooves as MIDI files: the MIDI handle's drag and its menu, and
// MIDI files dropped on the step grid.

namespace
{
using SafeEditor = juce::Component::SafePointer<QuarnelEditor>;

const juce::String grooveFilePattern{"*.mid;*.midi"};
const juce::String saveGrooveDialogTitle{"Save as a MIDI file"};
const juce::String readGrooveDialogTitle{"Read a MIDI file into the segment"};

bool isGrooveFile(const juce::File& file)
{
    // The comparison ignores case, so a name ending in .MID counts as well.
    return file.hasFileExtension("mid;midi");
}

// Where dragged files wait for the application they were dropped on to read them.
juce::File dragFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Ostravel MIDI");
}

} // namespace

// Returns an empty file when there is nothing to drag, with the reason already in the status line.
juce::File QuarnelEditor::writeGrooveForDrag()
{
    ThreadRole::expectMessageThread(__func__);
    const auto segment = instrument.sequences().grooveChosenForExport();
    const auto folder = dragFolder();
    const auto file = folder.getChildFile(Exports::grooveFileName(segment));
    // A folder that already exists counts as success here, so later drags pass this check too.
    if (!folder.createDirectory())
    {
        instrument.panel().setStatusText("Cannot write the MIDI file to " + folder.getFullPathName() + ".");
        return {};
    }
    // A groove without a note is no clip: nothing is dragged, and the status line says why.
    const auto outcome = instrument.exports().exportGroove(segment, file);
    if (!outcome.written())
    {
        instrument.panel().setStatusText(outcome.message());
        return {};
    }
    instrument.panel().setStatusText("Drop onto a DAW track to take " +
                                     GrooveExportOutcome::grooveName(segment) + " as " + file.getFileName() +
                                     ".");
    return file;
}

void QuarnelEditor::showGrooveMenu()
{
    ThreadRole::expectMessageThread(__func__);
    const auto segment = instrument.sequences().grooveChosenForExport();
    juce::PopupMenu menu;
    menu.addItem("Save " + GrooveExportOutcome::grooveName(segment) + " as a MIDI file...",
                 [this] { launchGrooveChooser(true); });
    menu.addItem("Read a MIDI file into segment " + juce::String(shownSegment) + "...",
                 [this] { launchGrooveChooser(false); });
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&midiHandle));
}

void QuarnelEditor::launchGrooveChooser(bool save)
{
    ThreadRole::expectMessageThread(__func__);
    // The dialog acts on what is chosen now, whatever is shown by the time it closes.
    const std::optional<int> segment =
        save ? instrument.sequences().grooveChosenForExport() : std::optional<int>(shownSegment);
    // When reading, the child name is empty, which gives the documents folder itself with no file
    // suggested.
    const auto initialFile = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                 .getChildFile(save ? Exports::grooveFileName(segment) : juce::String());
    // Deleting a kit dialog that is still open closes it without calling back, so no kit choice
    // arrives beside this dialog.
    kitDialog.reset();
    // The chooser is a member because launchAsync returns at once and the object must outlive the
    // open dialog.
    chooser = std::make_unique<juce::FileChooser>(save ? saveGrooveDialogTitle : readGrooveDialogTitle,
                                                  initialFile, grooveFilePattern, useNativeDialog);
    const int dialogFlags =
        save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                   juce::FileBrowserComponent::warnAboutOverwriting
             : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync(dialogFlags,
                         [editor = SafeEditor(this), save, segment](const juce::FileChooser& closed)
                         { grooveDialogClosed(editor, save, segment, closed.getResult()); });
}

void QuarnelEditor::grooveDialogClosed(SafeEditor editor, bool save, std::optional<int> segment,
                                       const juce::File& chosen)
{
    ThreadRole::expectMessageThread(__func__);
    // The pointer is null once the editor is deleted, and a cancelled dialog gives an empty file.
    if (editor == nullptr || chosen == juce::File())
        return;
    auto& instrument = editor->instrument;
    if (!save)
    {
        // A read always carries the segment shown at launch, so the fallback 0 is not reached.
        editor->importGroove(segment.value_or(0), chosen);
        return;
    }

    // "beat.midi" keeps its name, while "beat" and "beat.wav" both become "beat.mid".
    const auto target = isGrooveFile(chosen) ? chosen : chosen.withFileExtension("mid");
    instrument.panel().setStatusText(instrument.exports().exportGroove(segment, target).message());
}

void QuarnelEditor::importGroove(int segment, const juce::File& file)
{
    ThreadRole::expectMessageThread(__func__);
    instrument.panel().setStatusText(instrument.sequences().importGrooveMidi(segment, file).message());
}

// Returns true when the drop is dealt with, even if only by a hint in the status line, and false
// when the file is no MIDI file. Only the first of several files is looked at.
bool QuarnelEditor::takeDroppedGroove(const juce::StringArray& files, int x, int y)
{
    const juce::File file(files[0]);
    // The handle's own drag let go over the panel: nothing comes in from outside.
    if (midiHandle.isHandingOver(file))
        return true;
    if (!isGrooveFile(file))
        return false;

    // The rectangle enclosing the first and last step buttons, so a drop in a gap between buttons
    // still counts.
    const auto grid = stepButtons.front().getBounds().getUnion(stepButtons.back().getBounds());
    if (grid.contains(x, y))
        importGroove(shownSegment, file);
    else
        instrument.panel().setStatusText("Drop a MIDI file onto the step grid to read it into segment " +
                                         juce::String(shownSegment) + ".");
    return true;
}
} // namespace ostravel
