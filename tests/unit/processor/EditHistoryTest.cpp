/*
 * Makes edits on whole instruments and checks that undo and redo bring the saved state back byte
 * for byte. One test drives EditStacks alone, where takeUndo and takeRedo hand a step out and
 * undone or redone puts it on the opposite stack; the others go through edits() and compare
 * stateOf snapshots. A REC pass becomes a step when it is closed after REC ends, or when another
 * edit cuts into it. The limits on count and bytes, edits that change nothing, a host restore and
 * a step that no longer matches its kit are covered too.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MidiNoteMap.h"
#include "processor/history/EditStacks.h"
#include "sequencer/GrooveMidi.h"
#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

using namespace ostravel;
using StateTestKit::stateOf;

namespace
{
// A step that holds `samples` values on each side of a pad edit.
EditStep padStep(const juce::String& label, size_t samples)
{
    EditStep step;
    step.label = label;
    step.pads.emplace_back();
    step.pads.back().before.slot.samples.assign(samples, 1);
    return step;
}

juce::String labelOf(const std::optional<EditStep>& step)
{
    // An empty optional becomes a plain word, so an unexpectedly empty stack shows up as a label
    // mismatch instead of a read through an empty optional.
    return step ? step->label : juce::String("none");
}

// One edit a user makes, and what its undo is called.
struct EditCase
{
    std::string name;
    std::function<void(InstrumentRig&, const AudioFileFixtures::ScratchFolder&)> edit;
    juce::String undoneMessage;
    // Parameters moved before the edit, which the edit moves again.
    std::vector<std::pair<const char*, float>> setUp{};
};

// A kit file that differs from the demo kit in its samples, a segment and the song chain.
juce::File writeOtherKit(const AudioFileFixtures::ScratchFolder& scratch)
{
    // Pad 2, segment 40 and the chain all move away from the demo kit, so opening this file gives
    // undo several kinds of data to put back at once.
    InstrumentRig other;
    other.instrument().kit().deleteSample(2);
    other.instrument().sequences().toggleStep(40, 3, 7);
    other.instrument().sequences().parseSongChain("40, 41");
    const auto file = scratch.file("other.qrnkit");
    EXPECT_TRUE(other.instrument().files().saveKit(file).succeeded());
    return file;
}

// A pass of REC while RUN plays: live pad notes at the start of two blocks.
void recordAPass(InstrumentRig& rig)
{
    // RUN gets a block of its own before REC goes on, so the clock is already moving when the
    // first hit arrives.
    rig.instrument().sequences().setRunRequested(true);
    rig.render(512);
    rig.instrument().sequences().setStepRecord(true);
    rig.noteOn(kFirstPadNote + 4, 100, 0);
    rig.render(512);
    // The buffer is fed to each render as it stands; without this clear the same note would be
    // played and recorded again in the next block.
    rig.midi.clear();
    rig.render(6000);
    rig.noteOn(kFirstPadNote + 11, 64, 0);
    rig.render(512);
    rig.midi.clear();
    rig.instrument().sequences().setStepRecord(false);
    rig.render(512);
    // Makes the ended pass an undoable edit here and now. Both hits must land in one step, since
    // the caller asserts exactly one undoable edit.
    rig.instrument().edits().closeEndedRecordPass();
}
} // namespace

TEST(EditHistory, KeepsTheNewestStepsWithinBothLimitsAndANewEditEmptiesRedo)
{
    // Room for three steps and far more bytes than they need, so only the count can push one out:
    // recording a, b, c, d drops a.
    EditStacks byCount(3, 1'000'000);
    for (const auto* label : {"a", "b", "c", "d"})
        byCount.record(padStep(label, 10));
    EXPECT_EQ(byCount.undoCount(), 3u);

    // Undo moves a step to redo; the count holds over both stacks.
    auto d = byCount.takeUndo();
    EXPECT_EQ(labelOf(d), "d");
    // A taken step belongs to the caller until it is handed back. Passing d to undone leaves b and
    // c to undo and d to redo, still three in all.
    byCount.undone(std::move(*d));
    EXPECT_EQ(byCount.redoCount(), 1u);
    auto again = byCount.takeRedo();
    EXPECT_EQ(labelOf(again), "d");
    byCount.redone(std::move(*again));
    // Puts d on the redo stack once more, so that recording e has something to discard. That
    // leaves b, c and e, taken newest first below.
    byCount.undone(*byCount.takeUndo());
    byCount.record(padStep("e", 10));
    EXPECT_EQ(byCount.redoCount(), 0u);
    EXPECT_EQ(labelOf(byCount.takeUndo()), "e");
    EXPECT_EQ(labelOf(byCount.takeUndo()), "c");
    EXPECT_EQ(labelOf(byCount.takeUndo()), "b");
    EXPECT_FALSE(byCount.takeUndo().has_value());
    // Steps that were taken and not handed back no longer count towards the held bytes.
    EXPECT_EQ(byCount.heldBytes(), 0u);

    // 3 steps of 1000 samples a side are over 6000 bytes: the oldest goes.
    const size_t oneStep = padStep("x", 1000).heldBytes();
    // Two and a half steps' worth of bytes: x and y fit, z would make three, so x goes. The count
    // limit of 100 stays out of play.
    EditStacks byBytes(100, 2 * oneStep + oneStep / 2);
    for (const auto* label : {"x", "y", "z"})
        byBytes.record(padStep(label, 1000));
    EXPECT_EQ(byBytes.undoCount(), 2u);
    // Holds exactly because the labels x, y and z are equally long and each step carries the same
    // number of samples.
    EXPECT_EQ(byBytes.heldBytes(), 2 * oneStep);
    EXPECT_EQ(labelOf(byBytes.takeUndo()), "z");
    EXPECT_EQ(labelOf(byBytes.takeUndo()), "y");
}

// The law every recorded edit keeps: undo gives back the saved state's exact bytes from before
// the edit, redo those from after it.
TEST(EditHistory, UndoAndRedoGiveBackTheExactSavedState)
{
    // Pads are named by bank letter and number, eight to a bank: pad 12 is 12 / 8 = 1, so B, and
    // 12 % 8 + 1 = 5, so B5. Pad 9 is B2 and pad 5 is A6.
    const std::vector<EditCase> cases{
        {"step", [](InstrumentRig& r, auto&) { r.instrument().sequences().toggleStep(7, 12, 33); },
         "Undone: step B5."},
        {"REC pass", [](InstrumentRig& r, auto&) { recordAPass(r); }, "Undone: REC pass."},
        {"clear segment", [](InstrumentRig& r, auto&) { r.instrument().sequences().clearSegment(0); },
         "Undone: clear segment 0."},
        {"bars", [](InstrumentRig& r, auto&) { r.instrument().sequences().setSegmentBars(3, 4); },
         "Undone: bars of segment 3."},
        {"song chain",
         [](InstrumentRig& r, auto&) { r.instrument().sequences().parseSongChain("1, 2, 2, 9"); },
         "Undone: song chain."},
        {"import",
         [](InstrumentRig& r, const AudioFileFixtures::ScratchFolder& scratch)
         {
             // Pad 9 has its start and loop moved beforehand, so undo has to bring back the old
             // play region along with the old pad contents.
             const auto file = AudioFileFixtures::write(
                 scratch, AudioFileFixtures::Kind::wav16, "hit", 44100.0,
                 AudioFileFixtures::makeAudio(1, 4410,
                                              [](int, int i) { return static_cast<float>(i % 50) / 60.0f; }));
             EXPECT_TRUE(r.instrument().kit().importAudioFile(9, file).message().startsWith("Imported "));
         },
         "Undone: import B2.",
         {{"p9_start", 0.25f}, {"p9_loop", 0.5f}}},
        {"import over a sample",
         [](InstrumentRig& r, const AudioFileFixtures::ScratchFolder& scratch)
         {
             // Two seconds in stereo, with the second channel raised by 0.1 so the channels
             // differ. The peak is 0.1 + 0.69 = 0.79, which stays below full scale.
             const auto file = AudioFileFixtures::write(
                 scratch, AudioFileFixtures::Kind::flac, "long", 48000.0,
                 AudioFileFixtures::makeAudio(2, 96000,
                                              [](int c, int i) {
                                                  return static_cast<float>(c) * 0.1f +
                                                         static_cast<float>(i % 70) / 100.0f;
                                              }));
             EXPECT_TRUE(r.instrument().kit().importAudioFile(1, file).message().startsWith("Imported "));
         },
         "Undone: import A2.",
         {{"p1_end", 0.5f}}},
        {"capture",
         [](InstrumentRig& r, auto&)
         {
             r.instrument().capture().beginCapture(3, true);
             r.render(4800, 0.25f);
             r.instrument().capture().stopInputRecording();
             // One more short block after the stop lets the audio side run before finishCapture
             // collects the recording.
             r.render(64, 0.25f);
             EXPECT_TRUE(r.instrument().capture().finishCapture().message().startsWith("Captured "));
         },
         "Undone: capture A4."},
        {"MIDI import",
         [](InstrumentRig& r, const AudioFileFixtures::ScratchFolder& scratch)
         {
             // Step 21 lies in the second bar of 16 steps, so the segment needs two bars for the
             // note to fall inside its length.
             Segment groove;
             groove.bars = 2;
             groove.cell(3, 21) = 77;
             const auto bytes = GrooveMidi::write({groove}, 58, 120.0, "g");
             EXPECT_TRUE(r.instrument()
                             .sequences()
                             .importGrooveMidi(0, scratch.writeBytes("g.mid", bytes))
                             .imported());
         },
         "Undone: MIDI import into segment 0."},
        {"delete", [](InstrumentRig& r, auto&) { r.instrument().kit().deleteSample(5); },
         "Undone: delete A6."},
        {"trim",
         [](InstrumentRig& r, auto&) { r.instrument().kit().commitTrim(0); },
         "Undone: trim A1.",
         {{"p0_start", 0.2f}, {"p0_end", 0.6f}}},
        {"open kit",
         [](InstrumentRig& r, const AudioFileFixtures::ScratchFolder& scratch)
         { EXPECT_TRUE(r.instrument().files().openKit(writeOtherKit(scratch)).succeeded()); },
         "Undone: open kit.",
         {{"p4_level", 0.3f}, {"p3_loop", 0.6f}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioFileFixtures::ScratchFolder scratch;
        InstrumentRig rig;
        rig.enableInput(2);
        rig.prepare();
        rig.set("p3_loop", 0.4f); // the capture's pad: its play region is reset and put back
        // Runs after the line above, so a case may override it: "open kit" moves p3_loop from 0.4
        // to 0.6.
        for (const auto& [id, value] : c.setUp)
            rig.set(id, value);

        // Taken after the parameter moves, which makes those values part of what undo must
        // restore.
        const auto before = stateOf(rig.instrument());
        c.edit(rig, scratch);
        const auto after = stateOf(rig.instrument());
        // Without a real change the comparisons below would hold even if undo did nothing.
        ASSERT_NE(after, before) << "the edit changed nothing";
        ASSERT_EQ(rig.instrument().edits().undoableEdits(), 1u);

        EXPECT_EQ(rig.instrument().edits().undoEdit().message(), c.undoneMessage);
        EXPECT_EQ(stateOf(rig.instrument()), before);
        // Drops the text up to and including the first space, so "Undone: step B5." becomes "step
        // B5." and the expected message "Redone: step B5."
        EXPECT_EQ(rig.instrument().edits().redoEdit().message(),
                  "Redone: " + c.undoneMessage.fromFirstOccurrenceOf(" ", false, false));
        EXPECT_EQ(stateOf(rig.instrument()), after);
        // Redo must have returned the step to the undo stack, and this second undo must work as
        // well as the first. After it the stack is empty.
        EXPECT_TRUE(rig.instrument().edits().undoEdit().message().startsWith("Undone: "));
        EXPECT_EQ(stateOf(rig.instrument()), before);
        EXPECT_EQ(rig.instrument().edits().undoEdit().message(), "Nothing to undo.");
    }
}

TEST(EditHistory, UndoesInReverseOrderAndANewEditDropsWhatWasUndone)
{
    StandaloneInstrument instrument;
    instrument->audio().prepare(48000.0);
    const auto start = stateOf(*instrument);
    instrument->kit().deleteSample(0);
    const auto afterDelete = stateOf(*instrument);
    instrument->sequences().toggleStep(0, 1, 2);

    EXPECT_EQ(instrument->edits().undoEdit().message(), "Undone: step A2.");
    EXPECT_EQ(stateOf(*instrument), afterDelete);
    EXPECT_EQ(instrument->edits().undoEdit().message(), "Undone: delete A1.");
    EXPECT_EQ(stateOf(*instrument), start);

    // Two undone steps are waiting for redo at this point; recording this new edit must drop both.
    instrument->sequences().setSegmentBars(0, 2);
    EXPECT_EQ(instrument->edits().redoableEdits(), 0u);
    EXPECT_EQ(instrument->edits().redoEdit().message(), "Nothing to redo.");
}

TEST(EditHistory, RecordsOnlyRealEditsAndForgetsThemWhenTheHostRestores)
{
    StandaloneInstrument instrument;
    instrument->audio().prepare(48000.0);
    // Parameters are the host's to undo; an edit that changes nothing is no step.
    instrument->parameters().setWithGesture("p3_level", 0.2f);
    instrument->kit().deleteSample(20); // already empty
    // The chain and the bar count are set to the values they already have, so neither call may
    // leave a step.
    instrument->sequences().parseSongChain("0");
    instrument->sequences().setSegmentBars(0, 1);
    EXPECT_EQ(instrument->edits().undoableEdits(), 0u);

    const auto saved = stateOf(*instrument);
    instrument->kit().deleteSample(1);
    instrument->sequences().toggleStep(2, 2, 2);
    ASSERT_EQ(instrument->edits().undoableEdits(), 2u);
    // The two steps describe changes to a kit the restore has just replaced, so they must go even
    // though the restored state is the one saved before them.
    ASSERT_TRUE(StateTestKit::restore(*instrument, saved));
    EXPECT_EQ(instrument->edits().undoableEdits(), 0u);
    EXPECT_EQ(instrument->edits().undoEdit().message(), "Nothing to undo.");
}

TEST(EditHistory, KeepsTheLastHundredEdits)
{
    StandaloneInstrument instrument;
    instrument->audio().prepare(48000.0);
    // Each k toggles a different cell: pad 0 takes steps 0 to 63, pad 1 steps 0 to 40. No toggle
    // cancels an earlier one, so all 105 are real edits.
    for (int k = 0; k < 105; ++k)
        instrument->sequences().toggleStep(1, k / 64, k % 64);
    EXPECT_EQ(instrument->edits().undoableEdits(), 100u);
    for (int k = 0; k < 100; ++k)
        instrument->edits().undoEdit().message();
    // The first five toggles stay.
    const auto segment = instrument->sequences().copySegment(1);
    // 105 toggles less 100 undone leaves k = 0 to 4 lit. The check relies on these cells being off
    // at the start.
    for (int k = 0; k < 105; ++k)
        EXPECT_EQ(segment.cell(k / 64, k % 64) != 0, k < 5) << k;
    EXPECT_EQ(instrument->edits().undoEdit().message(), "Nothing to undo.");
}

TEST(EditHistory, AnEditWhileRecordingKeepsThePassAndTheEditApart)
{
    StandaloneInstrument instrument;
    instrument->audio().prepare(48000.0);
    juce::MidiBuffer midi;
    const auto start = stateOf(*instrument);
    instrument->sequences().setRunRequested(true);
    instrument.render(512, midi);
    instrument->sequences().setStepRecord(true);
    midi.addEvent(juce::MidiMessage::noteOn(1, kFirstPadNote + 2, juce::uint8{90}), 0);
    instrument.render(512, midi);
    midi.clear();
    // Read while REC is still on and before the click, this is the state that undoing the click
    // alone must give back.
    const auto hitOnly = stateOf(*instrument);
    // A step clicked while REC still runs: the hit so far is an edit of its own before it.
    instrument->sequences().toggleStep(0, 30, 60);
    // REC runs on for a block with no notes, so closing the pass finds nothing new and the count
    // stays at two.
    instrument.render(512, midi);
    instrument->sequences().setStepRecord(false);
    instrument->edits().closeEndedRecordPass();
    EXPECT_EQ(instrument->edits().undoableEdits(), 2u);

    EXPECT_EQ(instrument->edits().undoEdit().message(), "Undone: step D7.");
    EXPECT_EQ(stateOf(*instrument), hitOnly);
    EXPECT_EQ(instrument->edits().undoEdit().message(), "Undone: REC pass.");
    // RUN is still requested here but was off when start was taken, so the match also depends on
    // the saved state leaving RUN out.
    EXPECT_EQ(stateOf(*instrument), start);
}

// Nothing a user can do changes the kit outside the history but a host's restore, which empties
// it; should anything else, undo refuses to put back a step that no longer fits and says so.
// Two instruments that share one history stand for such a change: a step recorded on one is
// put back onto the other, whose kit is not the one the step left.
TEST(EditHistory, AStepThatNoLongerFitsTheKitIsNotPutBack)
{
    // Declared before the instruments that are built on it, so it is destroyed after both of them.
    EditHistory shared;
    StandaloneInstrument edited(shared);
    StandaloneInstrument changedElsewhere(shared);
    // This has to come before the delete: a restore empties the history, and the step recorded
    // below must survive to be tried here.
    KitDocument(*changedElsewhere)
        .store(0, SyntheticSamples::constant(500, 3))
        .restoreInto(*changedElsewhere);
    edited->kit().deleteSample(0);
    ASSERT_EQ(shared.undoCount(), 1u);
    const auto changed = stateOf(*changedElsewhere);

    // The step left pad 0 empty on the other instrument, while this one holds 500 samples there,
    // so it cannot be applied.
    EXPECT_EQ(changedElsewhere->edits().undoEdit().message(),
              "The kit changed outside the undo history; the history is cleared.");
    EXPECT_EQ(stateOf(*changedElsewhere), changed);
    EXPECT_EQ(shared.undoCount() + shared.redoCount(), 0u);
    // With the history gone, the delete on the first instrument stands and can no longer be
    // undone.
    EXPECT_TRUE(edited->kit().copySlot(0).isEmpty());
}
