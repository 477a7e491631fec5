/*
 * These tests drive the panel by calling the editor's own entry points: file drops, the timer
 * refresh, the drag export and the closing of the save and read dialogs. Each result is read back
 * from the processor as segment contents, status text or exported bytes, and from the files
 * written. A second instrument supplies the MIDI files to import, and the fixture keeps that
 * instrument's segment as the expected result. A segment has to be shown before a drop or a drag,
 * because both act on the segment the panel shows, while the dialog calls are handed their segment
 * number.
 */
#include "processor/parameters/ParameterIds.h"
#include "support/AudioFileFixtures.h"
#include "support/EditorRig.h"
#include "support/QuietXErrors.h"

namespace ostravel
{
// The panel's MIDI handle and MIDI files dropped on the step grid.
class EditorGroove : public EditorRig
{
protected:
    using SafeEditor = juce::Component::SafePointer<QuarnelEditor>;

    // A drop at the centre of step button k.
    void dropOnStep(int k, const juce::StringArray& paths)
    {
        // Component bounds are relative to the parent. The buttons sit directly on the editor, so
        // this centre is already in the coordinates filesDropped takes. The index is not checked,
        // so k must be 0 to 15.
        const auto centre =
            PanelWidgets::stepButtons(*editor)[static_cast<size_t>(k)].getBounds().getCentre();
        editor->filesDropped(paths, centre.x, centre.y);
    }

    // A groove of segment `index` of another instrument: pads 2 and 9 over two bars.
    juce::File grooveFile(const juce::String& name, int index = 6)
    {
        // The groove is built in a processor of its own, so it can reach the one under test only
        // through the bytes of the file.
        Quarnel other;
        other.instrument().sequences().setSegmentBars(index, 2);
        // Even steps go to pad 2 and odd ones to pad 9: 0, 10 and 30 on pad 2, 5 and 19 on pad 9,
        // five notes in all. Steps 19 and 30 lie in the second bar of 16.
        for (const int step : {0, 5, 10, 19, 30})
            other.instrument().sequences().toggleStep(index, step % 2 == 0 ? 2 : 9, step);
        groove = other.instrument().sequences().copySegment(index);
        return scratch.writeBytes(name, other.instrument().exports().grooveAsMidi(index));
    }

    // The grid follows the pattern parameter at the editor's refresh, so the refresh is run by
    // hand instead of waiting for the timer.
    void showSegment(int index)
    {
        processor.instrument().parameters().setWithGesture(ParameterIds::pattern, static_cast<float>(index));
        editor->timerCallback();
    }

    AudioFileFixtures::ScratchFolder scratch;
    // Set by grooveFile and replaced by each further call, so compare an import with it before
    // another file is made.
    Segment groove;
};

TEST_F(EditorGroove, AMidiFileDroppedOnTheStepGridBecomesTheSegmentItShows)
{
    // The file comes from segment 6 of the other instrument. Importing it into 3 shows that the
    // target is the segment on the panel, not the one it was exported from.
    showSegment(3);
    const auto file = grooveFile("groove.mid");
    const auto before = processor.instrument().sequences().copySegment(3);

    // The button under the drop does not shift the groove: dropped on step 11, it still has to
    // equal the source segment, whose first note is on step 0.
    dropOnStep(11, {file.getFullPathName()});
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Imported groove.mid into segment 3: 2 bars, 5 notes.");
    EXPECT_TRUE(processor.instrument().sequences().copySegment(3) == groove);

    // One edit: Ctrl+Z takes it back.
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 'z')));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Undone: MIDI import into segment 3.");
    EXPECT_TRUE(processor.instrument().sequences().copySegment(3) == before);
}

TEST_F(EditorGroove, DropsKeepTheirMeaningElsewhere)
{
    showSegment(2);
    const auto file = grooveFile("groove.mid");
    const auto segmentBefore = processor.instrument().sequences().copySegment(2);
    const auto padBefore = slot(4);
    // The pad dropped on and the selected pad are both 4, so the one slot shows a sample loaded by
    // either route.
    processor.instrument().panel().selectPad(4);

    // A MIDI file on a pad is no sample: it is pointed to the step grid and changes nothing.
    const auto pad = PanelWidgets::padButtons(*editor)[4].getBounds().getCentre();
    editor->filesDropped({file.getFullPathName()}, pad.x, pad.y);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Drop a MIDI file onto the step grid to read it into segment 2.");
    EXPECT_TRUE(processor.instrument().sequences().copySegment(2) == segmentBefore);
    EXPECT_EQ(slot(4), padBefore);

    // An audio file on the step grid loads into the selected pad, as anywhere on the panel.
    dropOnStep(0, {writeHit(scratch, "hit").getFullPathName()});
    EXPECT_EQ(processor.instrument().panel().statusText(), "Imported hit.wav.");
    EXPECT_EQ(slot(4).name, "hit");
    EXPECT_TRUE(processor.instrument().sequences().copySegment(2) == segmentBefore);

    // A MIDI file that is no groove says why and changes nothing.
    const auto broken = scratch.file("broken.mid");
    // The text opens with the MIDI header tag, but the four bytes after it, where the format keeps
    // the header's length, read as more than 740 million in a file of 22 bytes.
    broken.replaceWithText("MThd, and then nothing");
    dropOnStep(0, {broken.getFullPathName()});
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "broken.mid is cut short: the MIDI file is incomplete.");
    EXPECT_TRUE(processor.instrument().sequences().copySegment(2) == segmentBefore);
}

TEST_F(EditorGroove, TheHandleWritesTheSegmentOrTheSongForTheDrag)
{
    // An empty segment is no clip: nothing to drag, and the status line says so.
    showSegment(6);
    const auto dragFile = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("Ostravel MIDI/Ostravel segment 6.mid");
    // The drag file has a fixed name in the system's temporary folder, so an earlier run can have
    // left one there. Without this the check that nothing was written could fail on the old file.
    dragFile.deleteFile();
    EXPECT_EQ(editor->writeGrooveForDrag(), juce::File());
    EXPECT_EQ(processor.instrument().panel().statusText(), "Segment 6 holds no notes: nothing to export.");
    EXPECT_FALSE(dragFile.exists());

    // The arguments are segment, pad and step. One note is enough to turn the refusal above into
    // an export.
    processor.instrument().sequences().toggleStep(6, 3, 4);
    const auto file = editor->writeGrooveForDrag();
    EXPECT_EQ(file, dragFile);
    EXPECT_EQ(file.getFileName(), "Ostravel segment 6.mid");
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Drop onto a DAW track to take segment 6 as Ostravel segment 6.mid.");
    juce::MemoryBlock written;
    ASSERT_TRUE(file.loadFileAsData(written));
    EXPECT_EQ(written, processor.instrument().exports().grooveAsMidi(6));

    processor.instrument().parameters().setWithGesture(ParameterIds::song, 1.0f);
    processor.instrument().sequences().parseSongChain("1, 0");
    const auto song = editor->writeGrooveForDrag();
    EXPECT_EQ(song.getFileName(), "Ostravel song.mid");
    juce::MemoryBlock writtenSong;
    ASSERT_TRUE(song.loadFileAsData(writtenSong));
    // With no segment number, grooveAsMidi exports the song.
    EXPECT_EQ(writtenSong, processor.instrument().exports().grooveAsMidi(std::nullopt));

    // A drop of the file the handle's own drag hands over, let go over the panel, is no import.
    EXPECT_FALSE(PanelWidgets::midiHandle(*editor).isHandingOver(song)) << "no drag under way";
}

TEST_F(EditorGroove, AClickOnTheHandleOffersSaveAndReadAndTheirDialogsDoWhatTheySay)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    auto& handle = PanelWidgets::midiHandle(*editor);
    const auto centre = handle.getLocalBounds().getCentre().toFloat();
    // The press position equals the event's position and the last argument says the mouse was not
    // dragged, so press and release make a click, not the start of a drag.
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), centre,
                                 juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &handle, &handle,
                                 juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1,
                                 false);
    handle.mouseDown(click);
    handle.mouseUp(click);
    MessagePump::dispatchPending();
    EXPECT_TRUE(dismissShownMenu()) << "a click opens the menu";

    showSegment(4);
    // The flag picks the direction, true to save and false to read. The name is given without an
    // extension, and the save below adds .mid to it.
    QuarnelEditor::grooveDialogClosed(SafeEditor(editor), true, 4, scratch.file("beat"));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Segment 4 holds no notes: nothing to export.");
    EXPECT_FALSE(scratch.file("beat.mid").exists());
    processor.instrument().sequences().toggleStep(4, 0, 0);
    QuarnelEditor::grooveDialogClosed(SafeEditor(editor), true, 4, scratch.file("beat"));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Saved segment 4 as beat.mid.");
    juce::MemoryBlock saved;
    ASSERT_TRUE(scratch.file("beat.mid").loadFileAsData(saved));
    EXPECT_EQ(saved, processor.instrument().exports().grooveAsMidi(4));

    const auto file = grooveFile("in.mid");
    // The panel still shows segment 4. The groove goes into 7, the number handed to the call.
    QuarnelEditor::grooveDialogClosed(SafeEditor(editor), false, 7, file);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Imported in.mid into segment 7: 2 bars, 5 notes.");
    EXPECT_TRUE(processor.instrument().sequences().copySegment(7) == groove);

    // Cancelled, or closed after the editor is gone: nothing.
    processor.instrument().panel().setStatusText("as it was");
    QuarnelEditor::grooveDialogClosed(SafeEditor(editor), false, 7, juce::File());
    // The safe pointer must be made while the editor exists; it then turns null when the editor is
    // deleted.
    SafeEditor gone(editor);
    closeEditor();
    // Segment 4 holds a note by now, so a save that went ahead would leave a file and a new status
    // text.
    QuarnelEditor::grooveDialogClosed(gone, true, 4, scratch.file("late.mid"));
    EXPECT_EQ(processor.instrument().panel().statusText(), "as it was");
    EXPECT_FALSE(scratch.file("late.mid").exists());
}
} // namespace ostravel
