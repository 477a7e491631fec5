/*
 * Drives the editor's sample, capture, file drop and undo commands from the user's side and checks
 * the result in the processor: slot contents, capture state, selected pad and status line. Tests
 * click widgets found through PanelWidgets, or call filesDropped() and keyPressed() directly.
 * Capture tests feed sound with render() and then call timerCallback(), because stopping a capture
 * leaves it waiting until a refresh stores it. A snapshot from allSlots() taken before a command
 * and compared afterwards shows which slots it touched.
 */
#include <sys/stat.h>

#include <cmath>

#include "support/AudioFileFixtures.h"
#include "support/EditorRig.h"
#include "support/QuietXErrors.h"

namespace ostravel
{

namespace
{
namespace Files = AudioFileFixtures;
} // namespace

class EditorCommands : public EditorRig
{
protected:
    // A snapshot of the whole kit in slot order, so that one comparison covers the slots a command
    // should have left alone as well as its target.
    std::vector<SlotContent> allSlots()
    {
        std::vector<SlotContent> slots;
        // Four banks of eight pads. slotTheArmedCaptureFills() indexes this result up to
        // kSlotCount, so the two bounds have to agree.
        for (int s = 0; s < 32; ++s)
            slots.push_back(slot(s));
        return slots;
    }

    // Converts the instrument's state by its number, through int, so the test's CaptureState has
    // to number its states the same way.
    CaptureState capture() const
    {
        return static_cast<CaptureState>(static_cast<int>(processor.instrument().capture().captureState()));
    }

    // The one slot an armed capture fills: the input rises over the threshold, REC INPUT stops
    // the recording and the next refresh stores it; -1 when no slot or more than one changed.
    // Another pad is selected first, so the capture shows the pad it was armed for.
    int slotTheArmedCaptureFills()
    {
        processor.instrument().panel().selectPad(0);
        const auto before = allSlots();
        // A level of 0.5 is about -6 dB, well over the -36 dB threshold the status line names, so
        // an armed capture starts within this block.
        render(4800, 0.5f);
        EXPECT_EQ(capture(), CaptureState::Recording) << "the input crossed the threshold";
        click(PanelWidgets::recInputButton(*editor));
        // The click only ends the recording. This refresh stores the sound in its slot and brings
        // the state back to Idle.
        editor->timerCallback();
        EXPECT_EQ(capture(), CaptureState::Idle);
        int filled = -1;
        // The first changed slot puts its index in `filled`; a second one pushes it to kSlotCount,
        // where it stays. Changes in slots 6 and 9 take it from -1 to 6 to kSlotCount, which the
        // return turns into -1, so a stray write cannot pass for the right slot.
        for (int s = 0; s < kSlotCount; ++s)
            if (slot(s) != before[static_cast<size_t>(s)])
                filled = filled < 0 ? s : kSlotCount;
        return filled < kSlotCount ? filled : -1;
    }

    // A drop at the centre of pad button k of the current bank.
    void dropOnPad(int k, const juce::StringArray& paths)
    {
        // k counts from 0 within the bank shown and is not a slot number: with bank D shown, k = 6
        // means slot 24 + 6 = 30. The drop goes straight to the editor's callback, with no system
        // drag involved.
        const auto centre = PanelWidgets::padButtons(*editor)[static_cast<size_t>(k)].getBounds().getCentre();
        editor->filesDropped(paths, centre.x, centre.y);
    }

    Files::ScratchFolder scratch;
};

TEST_F(EditorCommands, DeleteAndCommitTrimShowTheirMessagesWhateverTheSlotHeld)
{
    // Holds a function that finds the button, not the button itself, so the table needs no editor
    // until a case is run. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    struct Case
    {
        juce::TextButton& (*button)(QuarnelEditor&);
        const char* message;
    };
    const Case cases[] = {
        {[](QuarnelEditor& e) -> juce::TextButton& { return PanelWidgets::deleteButton(e); },
         "Selected sample deleted."},
        {[](QuarnelEditor& e) -> juce::TextButton& { return PanelWidgets::commitTrimButton(e); },
         "Trim committed; unused sample memory released."},
    };

    // On an empty slot: the message, and nothing else changes.
    processor.instrument().panel().selectPad(20);
    const auto before = allSlots();
    for (const auto& c : cases)
    {
        // A different text first, so the expected message can only come from this click and not
        // from an earlier one.
        processor.instrument().panel().setStatusText("something else");
        click(c.button(*editor));
        EXPECT_EQ(processor.instrument().panel().statusText(), c.message);
        EXPECT_EQ(allSlots(), before);
    }

    // On a demo sound: COMMIT TRIM keeps the played half, DELETE empties the slot.
    processor.instrument().panel().selectPad(1);
    const auto length = static_cast<int>(slot(1).samples.size());
    set("p1_start", 0.5f);
    click(cases[1].button(*editor));
    // The start point is rounded down to a whole sample before it is subtracted. A length of 1001
    // would give a start of 500 and leave 501 samples, so an odd length keeps the extra one.
    EXPECT_EQ(slot(1).samples.size(), static_cast<size_t>(length - static_cast<int>(length * 0.5f)));
    // The start goes back to 0 because the part before it is gone; a start still at 0.5 would cut
    // the remaining sound in half again.
    EXPECT_EQ(value("p1_start"), 0.0f);

    click(cases[0].button(*editor));
    EXPECT_TRUE(slot(1).samples.empty());
    // An emptied slot belongs to no zone, which is stored as -1.
    EXPECT_EQ(slot(1).zone, -1);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Selected sample deleted.");
}

TEST_F(EditorCommands, ArmInputArmsCancelsAndRestarts)
{
    prepareWithSampleInput();
    processor.instrument().panel().selectPad(6);
    auto& arm = PanelWidgets::armInputButton(*editor);

    click(arm);
    EXPECT_EQ(capture(), CaptureState::Armed);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Input armed at -36 dB threshold. Enable Sample input bus in host.");
    // The buttons' lit states follow the capture at a refresh, so they are read only after this
    // call.
    editor->timerCallback();
    EXPECT_TRUE(arm.getToggleState());
    EXPECT_FALSE(PanelWidgets::recInputButton(*editor).getToggleState());
    // The helper selects pad 0 before any sound arrives, so a result of 6 shows that the target
    // was fixed when the capture was armed.
    EXPECT_EQ(slotTheArmedCaptureFills(), 6);

    // Armed again, a second press cancels.
    processor.instrument().panel().selectPad(6);
    click(arm);
    // Stops the test here if arming failed, since the next click would then arm the input and not
    // cancel it.
    ASSERT_EQ(capture(), CaptureState::Armed);
    click(arm);
    EXPECT_EQ(capture(), CaptureState::Idle);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Input arm cancelled.");
    editor->timerCallback();
    EXPECT_FALSE(arm.getToggleState());

    // While recording, ARM INPUT starts over as armed and drops what was recorded.
    click(PanelWidgets::recInputButton(*editor));
    render(4800, 0.5f);
    // Proves there is something to lose; otherwise the count of 0 after the restart would say
    // nothing.
    ASSERT_GT(processor.instrument().capture().capturedCount(), 0);
    processor.instrument().panel().selectPad(7);
    click(arm);
    EXPECT_EQ(capture(), CaptureState::Armed);
    EXPECT_EQ(processor.instrument().capture().capturedCount(), 0);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Input armed at -36 dB threshold. Enable Sample input bus in host.");
    // REC INPUT was pressed with pad 6 selected and ARM INPUT with pad 7. Filling slot 7 shows
    // that the restart also takes a new target.
    EXPECT_EQ(slotTheArmedCaptureFills(), 7);
}

TEST_F(EditorCommands, RecInputWhileRecordingIsStoredByTheNextRefresh)
{
    prepareWithSampleInput();
    processor.instrument().panel().selectPad(3);
    auto& rec = PanelWidgets::recInputButton(*editor);

    click(rec);
    EXPECT_EQ(capture(), CaptureState::Recording);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Recording Sample input (up to 2.5s). Press REC INPUT to stop.");
    editor->timerCallback();
    EXPECT_TRUE(rec.getToggleState());
    EXPECT_FALSE(PanelWidgets::armInputButton(*editor).getToggleState());

    processor.instrument().panel().selectPad(9); // the capture stays with the pad selected at its start
    render(48000, 0.25f);                        // one second of host time

    // The second press ends in Done, not Idle: the sound has been recorded but has not reached its
    // slot, so the old message still stands.
    click(rec);
    EXPECT_EQ(capture(), CaptureState::Done);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Recording Sample input (up to 2.5s). Press REC INPUT to stop.")
        << "unchanged until the capture is stored";

    editor->timerCallback(); // one refresh
    EXPECT_EQ(capture(), CaptureState::Idle);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Captured 1.000 seconds.");
    EXPECT_EQ(slot(3).name, "Recorded input");
    // One second of host time, 48000 samples, is stored as 26040, so slots hold sound at 26040
    // samples per second whatever the host's rate. The other sizes here follow from it: 0.2
    // seconds gives 5208.
    EXPECT_EQ(slot(3).samples.size(), 26040u);
    EXPECT_FALSE(rec.getToggleState());
}

// No block is rendered between the two presses, so the capture stops with nothing in it. The
// refresh must then report that and leave every slot as it was, without storing an empty sound.
TEST_F(EditorCommands, RecInputTwiceBeforeAnyBlockReportsNoInput)
{
    const auto before = allSlots();
    click(PanelWidgets::recInputButton(*editor));
    click(PanelWidgets::recInputButton(*editor));
    editor->timerCallback();
    EXPECT_EQ(capture(), CaptureState::Idle);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "No input captured. Enable the instrument's Sample input bus in your host.");
    EXPECT_EQ(allSlots(), before);
}

TEST_F(EditorCommands, ACaptureFinishedWhileClosedIsStoredWhenAnEditorOpens)
{
    prepareWithSampleInput();
    processor.instrument().panel().selectPad(12);
    click(PanelWidgets::recInputButton(*editor));
    closeEditor();

    render(9600, 0.5f);
    // The button went away with the editor, so the recording is stopped on the instrument itself.
    // With no editor to refresh, the capture stays Done and the message does not change.
    processor.instrument().capture().stopInputRecording();
    ASSERT_EQ(capture(), CaptureState::Done);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Recording Sample input (up to 2.5s). Press REC INPUT to stop.");

    // Opening an editor is enough to store the waiting capture; the test makes no timerCallback()
    // call of its own.
    openEditor();
    EXPECT_EQ(capture(), CaptureState::Idle);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Captured 0.200 seconds.");
    // 9600 samples at 48000 per second last 0.2 seconds, and 0.2 × 26040 = 5208.
    EXPECT_EQ(slot(12).samples.size(), 5208u);
}

TEST_F(EditorCommands, ThreeFilesDroppedOnPad7OfBankDFillTheLastTwoSlots)
{
    const juce::StringArray paths{writeHit(scratch, "first").getFullPathName(),
                                  writeHit(scratch, "second").getFullPathName(),
                                  writeHit(scratch, "third").getFullPathName()};
    const auto before = allSlots();

    click(PanelWidgets::bankButtons(*editor)[3]);
    // Bank D starts at slot 24, so pad index 6 is slot 30. The files go to 30 and 31, and the
    // third, which would need slot 32, is dropped without a message.
    dropOnPad(6, paths);

    EXPECT_EQ(slot(30).name, "first");
    EXPECT_EQ(slot(31).name, "second");
    EXPECT_EQ(slot(30).samples.size(), 2604u);
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 31);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Imported second.wav.")
        << "the message of the last import";
    for (int s = 0; s < 30; ++s)
        EXPECT_EQ(slot(s), before[static_cast<size_t>(s)]) << "slot " << s;

    // The pad controls followed: the panel shows slot 31.
    editor->timerCallback();
    // Slot 31 is the button at index 7 of bank D, as 31 - 24 = 7.
    EXPECT_TRUE(PanelWidgets::padButtons(*editor)[7].getToggleState());
}

TEST_F(EditorCommands, DroppedFilesRunOnIntoTheNextBank)
{
    const juce::StringArray paths{writeHit(scratch, "a").getFullPathName(),
                                  writeHit(scratch, "b").getFullPathName(),
                                  writeHit(scratch, "c").getFullPathName()};
    // The files take consecutive slots whatever the bank: 6 and 7 end bank A, and 8 is the first
    // pad of bank B. The selection follows to the last slot filled.
    dropOnPad(6, paths); // bank A, pad 7
    EXPECT_EQ(slot(6).name, "a");
    EXPECT_EQ(slot(7).name, "b");
    EXPECT_EQ(slot(8).name, "c");
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 8);
}

TEST_F(EditorCommands, FilesDroppedBesideThePadsGoToTheSelectedPad)
{
    processor.instrument().panel().selectPad(19);
    // Shows bank A while slot 19, in bank C, stays selected, so the target cannot have come from
    // the pads on view.
    click(PanelWidgets::bankButtons(*editor)[0]);
    const auto file = writeHit(scratch, "beside");

    // Just outside pad 1's button, and on the waveform view.
    const auto pad1 = PanelWidgets::padButtons(*editor)[0].getBounds();
    // One unit left of the button's edge, the nearest point that must not count as pad 1.
    editor->filesDropped({file.getFullPathName()}, pad1.getX() - 1, pad1.getCentreY());
    EXPECT_EQ(slot(19).name, "beside");
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 19);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Imported beside.wav.");
    // Emptied so that the second drop has to load the file again; the name would match already if
    // the slot were left full.
    processor.instrument().kit().deleteSample(19);
    editor->filesDropped({file.getFullPathName()}, 600, 290);
    EXPECT_EQ(slot(19).name, "beside");

    // From slot 31 one file loads and the rest are ignored.
    processor.instrument().panel().selectPad(31);
    const auto before = allSlots();
    editor->filesDropped({writeHit(scratch, "last").getFullPathName(), file.getFullPathName()}, 600, 290);
    EXPECT_EQ(slot(31).name, "last");
    auto after = allSlots();
    // Slot 31 is meant to change, so its old content is put back in the copy. The comparison then
    // covers just the other 31 slots.
    after[31] = before[31];
    EXPECT_EQ(after, before);
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 31);
}

TEST_F(EditorCommands, DroppedFilesOfAnyTypeEndInTheImportsMessage)
{
    // The editor accepts a drag whatever it holds, even an empty list, and leaves the refusal to
    // the import, whose message tells the user why.
    EXPECT_TRUE(editor->isInterestedInFileDrag({}));
    EXPECT_TRUE(editor->isInterestedInFileDrag({"/tmp/notes.txt", "/tmp/folder"}));

    const auto textAsWav = scratch.file("text.wav");
    textAsWav.replaceWithText("not audio at all");
    const auto notes = scratch.file("notes.txt");
    notes.replaceWithText("1, 2, 3");
    const auto folder = scratch.file("folder.wav");
    folder.createDirectory();
    // A proper WAV file with no samples in it. It can be read, so it gets a message of its own and
    // not the one for unreadable files.
    const auto empty =
        Files::write(scratch, Files::Kind::wav16, "empty", 44100.0, juce::AudioBuffer<float>(1, 0));
    const auto noAccess = writeHit(scratch, "locked");
    ASSERT_EQ(::chmod(noAccess.getFullPathName().toRawUTF8(), 0), 0);

    struct Case
    {
        juce::String path;
        const char* message;
    };
    const Case cases[] = {
        {textAsWav.getFullPathName(),
         "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {notes.getFullPathName(),
         "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {folder.getFullPathName(),
         "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {scratch.file("missing.wav").getFullPathName(),
         "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {empty.getFullPathName(), "Audio file is empty."},
        {"", "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
    };

    processor.instrument().panel().selectPad(2);
    const auto before = allSlots();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Five of the six cases expect the same message, so without this reset a case that wrote
        // nothing would pass on the text of the one before.
        processor.instrument().panel().setStatusText("something else");
        editor->filesDropped({c.path}, 600, 290);
        EXPECT_EQ(processor.instrument().panel().statusText(), c.message);
        EXPECT_EQ(allSlots(), before);
        processor.instrument().panel().selectPad(2);
    }

    // A file without read permission, unless the tests run with the rights to read it anyway.
    if (!noAccess.hasReadAccess())
    {
        editor->filesDropped({noAccess.getFullPathName()}, 600, 290);
        EXPECT_EQ(processor.instrument().panel().statusText(),
                  "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64.");
        EXPECT_EQ(allSlots(), before);
    }
    ::chmod(noAccess.getFullPathName().toRawUTF8(), 0644);

    // A good file after a bad one: each file's own message, the last one stays.
    processor.instrument().panel().selectPad(2);
    // A file that fails still uses up its slot: notes.txt was due for slot 2, so the good file
    // goes to slot 3 and does not move up.
    editor->filesDropped({notes.getFullPathName(), writeHit(scratch, "good").getFullPathName()}, 600, 290);
    EXPECT_EQ(slot(2), before[2]) << "the bad file left slot 2 alone";
    EXPECT_EQ(slot(3).name, "good");
    EXPECT_EQ(processor.instrument().panel().statusText(), "Imported good.wav.");
}
// Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) reach the history from the panel, the step grid's edits
// and DELETE alike, and the status line names what was taken back.
TEST_F(EditorCommands, UndoAndRedoKeysTakeBackThePanelsEditsAndSayWhich)
{
    // JUCE's commandModifier is Ctrl on Linux and Windows and the Command key on a Mac.
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const juce::KeyPress undo('z', ctrl, 'z');
    const juce::KeyPress redoShift('z', ctrl | juce::ModifierKeys::shiftModifier, 'Z');
    const juce::KeyPress redoY('y', ctrl, 'y');

    const auto original = slot(0);
    click(PanelWidgets::deleteButton(*editor));
    // Both edits are checked as they are made, because the undo messages below depend on there
    // being exactly these two in the history.
    ASSERT_TRUE(slot(0).samples.empty());
    const auto stepBefore = processor.instrument().sequences().copySegment(0).cell(0, 3);
    click(PanelWidgets::stepButtons(*editor)[3]);
    ASSERT_NE(processor.instrument().sequences().copySegment(0).cell(0, 3), stepBefore);

    // The latest edit comes back first, so the step is undone before the delete.
    EXPECT_TRUE(editor->keyPressed(undo));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Undone: step A1.");
    EXPECT_TRUE(editor->keyPressed(undo));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Undone: delete A1.");
    EXPECT_EQ(slot(0), original);
    // With the history used up the key still returns true: the editor keeps it and reports that
    // nothing was left to undo.
    EXPECT_TRUE(editor->keyPressed(undo));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Nothing to undo.");

    // Redo runs in the order the edits were made, delete and then step. The two key forms share
    // one history, so Ctrl+Y carries on where Ctrl+Shift+Z stopped.
    EXPECT_TRUE(editor->keyPressed(redoShift));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Redone: delete A1.");
    EXPECT_TRUE(slot(0).samples.empty());
    EXPECT_TRUE(editor->keyPressed(redoY));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Redone: step A1.");
    EXPECT_NE(processor.instrument().sequences().copySegment(0).cell(0, 3), stepBefore);
}

// A file dropped with Shift held is chopped across the current bank; a right-click on LOAD
// SAMPLE offers the two chops instead of opening the import dialog.
TEST_F(EditorCommands, ShiftDropChopsAcrossTheBankAndLoadSampleOffersTheChopMenu)
{
    // Four hits of a decaying tone, a quarter note apart at 120 BPM, then a bar's rest.
    const auto hits = Files::makeAudio(1, 88200,
                                       [](int, int i)
                                       {
                                           // 22050 samples are half a second at 44.1 kHz, one beat
                                           // at 120 BPM. The tone sounds for the first 8000 of
                                           // them, by when exp(-4) has brought it down to about
                                           // 2%, and silence follows until the next hit.
                                           const int since = i % 22050;
                                           return since < 8000
                                                      ? Files::sine(since, 300.0, 44100.0, 0.8f) *
                                                            std::exp(-static_cast<float>(since) / 2000.0f)
                                                      : 0.0f;
                                       });
    const auto file = Files::write(scratch, Files::Kind::wav16, "hits", 44100.0, hits);
    click(PanelWidgets::bankButtons(*editor)[2]);
    const auto before = allSlots();

    // filesDropped() is given no modifier keys, so Shift is set in JUCE's global key state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    dropOnPad(0, {file.getFullPathName()});
    // The state is global, so a Shift left on would reach the clicks below and later tests.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Chopped hits.wav into 4 slices at 120.0 BPM, the tempo of its length; segment 0 plays only "
              "the break (15 hits it held cleared).");
    // Bank C starts at slot 16. The four slices fill 16 to 19, named from "hits 1" to "hits 4",
    // and slot 20 keeps what it had.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(slot(16 + k).name, "hits " + juce::String(k + 1));
    EXPECT_EQ(slot(20), before[20]);

    // The right button on LOAD SAMPLE: a menu, and no dialog. (The menu's window asks for a
    // window-manager property a bare X server lacks; a host ignores that reply.)
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    auto& loadSample = PanelWidgets::loadSampleButton(*editor);
    rightClick(loadSample);
    // The dismissal reports that a menu was really showing, and the next check that no import
    // dialog opened as well.
    EXPECT_TRUE(dismissShownMenu());
    EXPECT_FALSE(editor->hasOpenDialog());
}

} // namespace ostravel
