/*
 * Checks the conversion between step grids and MIDI files in both directions, then the
 * instrument's import and export commands that rest on it. Test input is built with midiFile or
 * GrooveMidi::write; parsed looks at the bytes through JUCE's own reader, while readBack sends
 * them through GrooveMidi::read. Reading needs the swing the file was written with, because the
 * swing decides on which tick a step lies. The command tests go through a StandaloneInstrument and
 * compare its whole state before and after, so side effects of an import show up as well.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/InputRegressionSeeds.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/GrooveMidi.h"
#include "sequencer/StepChoice.h"
#include "sequencer/StepClock.h"
#include "support/AudioFileFixtures.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

using namespace ostravel;
using Outcome = GrooveMidi::Groove::Outcome;

namespace
{
// A note as midiFile takes it. The tick is counted from the start of the file in the file's own
// ticks, and a velocity of 0 makes the note-on count as a note-off. The track is an index from 0
// and must be below the `tracks` given to midiFile.
struct Note
{
    double tick;
    int note;
    int velocity;
    int track = 0;
};

// A file of `type` at `ticksPerQuarter` with the notes (each a short note-on/note-off pair) on
// their tracks and an end of track at `endTick` on the first.
juce::MemoryBlock midiFile(int type, int ticksPerQuarter, const std::vector<Note>& notes, double endTick,
                           int tracks = 1)
{
    // At least one track is needed, since the end of track goes to the front one.
    std::vector<juce::MidiMessageSequence> sequences(static_cast<size_t>(tracks));
    for (const auto& n : notes)
    {
        auto& sequence = sequences[static_cast<size_t>(n.track)];
        sequence.addEvent(juce::MidiMessage::noteOn(1, n.note, static_cast<juce::uint8>(n.velocity)), n.tick);
        // One tick is enough: these tests look at where a note begins, not at how long it sounds.
        sequence.addEvent(juce::MidiMessage::noteOff(1, n.note), n.tick + 1.0);
    }
    // Added after the notes, so that a note-off on the same tick stays in front of it. The case
    // whose note starts at 1910 and whose file ends at 1911 relies on this.
    sequences.front().addEvent(juce::MidiMessage::endOfTrack(), endTick);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    for (const auto& sequence : sequences)
        file.addTrack(sequence);
    juce::MemoryOutputStream out;
    file.writeTo(out, type);
    return out.getMemoryBlock();
}

// Gives back the original steps only when swingPercent is the one the bytes were written with.
GrooveMidi::Groove readBack(const juce::MemoryBlock& bytes, int swingPercent)
{
    return GrooveMidi::read(bytes.getData(), bytes.getSize(), swingPercent);
}

// Reads the bytes independently of GrooveMidi::read, so a mistake shared by its writer and reader
// cannot hide. A failed read is reported with EXPECT, as ASSERT cannot be used in a function that
// returns a value.
juce::MidiFile parsed(const juce::MemoryBlock& bytes, int& type)
{
    // The stream refers to the block without copying it, so the bytes must outlive the read.
    juce::MemoryInputStream in(bytes, false);
    juce::MidiFile file;
    // With false JUCE adds no note-offs of its own, and the events stay those of the file.
    EXPECT_TRUE(file.readFrom(in, false, &type));
    return file;
}

// A segment of `bars` with about a third of its played cells set, seeded.
Segment randomSegment(int bars, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, so a failing pattern comes back
    // on every run. Velocities are drawn from 1 to 127, because a cell of 0 means no hit.
    std::mt19937 random(seed);
    Segment segment;
    segment.bars = bars;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < segment.stepCount(); ++step)
            if (random() % 3 == 0)
                segment.cell(slot, step) = static_cast<uint8_t>(1 + random() % 127);
    return segment;
}
} // namespace

TEST(GrooveMidi, WritesEveryHitAtTheTickTheSequencerPlaysIt)
{
    // Pad 0 on steps 1, 2 and 3 (swung at 71: ticks 71, 142, 171), pad 5 on step 2, in bar 2 of 2.
    Segment segment;
    segment.bars = 2;
    // Step 17 is the second step of bar 2. A bar is 4 * 200 = 800 ticks, so it falls on 800 + 71 =
    // 871, and steps 18 and 19 fall on 942 and 971.
    segment.cell(0, 17) = 100;
    segment.cell(0, 18) = 1;
    segment.cell(0, 19) = 127;
    segment.cell(5, 18) = 64;
    segment.cell(7, 40) = 90; // past the second bar: not played, not written

    int type = -1;
    const auto file = parsed(GrooveMidi::write({segment}, 71, 137.5, "Ostravel segment 3"), type);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(file.getTimeFormat(), GrooveMidi::ticksPerQuarter);
    ASSERT_EQ(file.getNumTracks(), 1);

    struct Seen
    {
        double tick;
        bool on;
        int note, velocity;
    };
    std::vector<Seen> seen;
    int tempo = 0;
    int numerator = 0, denominator = 0;
    juce::String name;
    // Starts at a value no event can have, so a missing end of track fails the check below.
    double end = -1.0;
    for (const auto* holder : *file.getTrack(0))
    {
        // The events are sorted by kind here, which leaves the order of the tempo, time signature
        // and name events open. The notes are kept in file order, because that order is part of
        // what is checked.
        const auto& m = holder->message;
        if (m.isTempoMetaEvent())
            tempo = juce::roundToInt(m.getTempoSecondsPerQuarterNote() * 1.0e6);
        else if (m.isTimeSignatureMetaEvent())
            m.getTimeSignatureInfo(numerator, denominator);
        else if (m.isTrackNameEvent())
            name = m.getTextFromTextMetaEvent();
        else if (m.isEndOfTrackMetaEvent())
            end = m.getTimeStamp();
        else if (m.isNoteOnOrOff())
        {
            EXPECT_EQ(m.getChannel(), 10);
            // A note-off is stored with velocity 0 whatever its release velocity, so that one does
            // not matter to the comparison.
            seen.push_back(
                {m.getTimeStamp(), m.isNoteOn(), m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0});
        }
    }
    EXPECT_EQ(tempo, 436364); // 60e6 / 137.5 rounded
    EXPECT_EQ(numerator, 4);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(name, "Ostravel segment 3");
    EXPECT_EQ(end, 1600.0) << "the file lasts exactly the segment's two bars";

    // A note lasts a sixteenth (50 ticks) unless its pad plays again first: pad 0's note of
    // step 18 ends at 971, where step 19 begins. Notes ending come before notes beginning.
    const std::vector<Seen> expected{{871, true, 36, 100}, {921, false, 36, 0}, {942, true, 36, 1},
                                     {942, true, 41, 64},  {971, false, 36, 0}, {971, true, 36, 127},
                                     {992, false, 41, 0},  {1021, false, 36, 0}};
    // Has to stop the test on a mismatch, since the loop below indexes seen by the positions of
    // expected.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].tick, expected[k].tick);
        EXPECT_EQ(seen[k].on, expected[k].on);
        EXPECT_EQ(seen[k].note, expected[k].note);
        EXPECT_EQ(seen[k].velocity, expected[k].velocity);
    }
}

TEST(GrooveMidi, EverySwungStepLandsOnTheTickOfTheSequencersTime)
{
    // swingPercents and swingTable are read with the same index, so their entries must stay in the
    // same order.
    for (size_t choice = 0; choice < swingPercents.size(); ++choice)
        for (int step = 0; step < Segment::maxSteps; ++step)
        {
            // The integer division gives the whole beat and swingOffset the place within it. With
            // swing 58, step 6 lies at 1 + 0.58 = 1.58 beats, which is tick 316.
            const double beat = step / 4 + StepClock::swingOffset(step, swingTable[choice]);
            EXPECT_NEAR(GrooveMidi::swungTick(step, swingPercents[choice]),
                        beat * GrooveMidi::ticksPerQuarter, 1.0e-9)
                << "swing " << swingPercents[choice] << " step " << step;
        }
}

TEST(GrooveMidi, ExportThenImportGivesBackTheCellsAndBars)
{
    // Counts up with every combination, so each swing and length gets a pattern of its own.
    unsigned seed = 1;
    for (const int swing : swingPercents)
        for (int bars = 1; bars <= kMaxBars; ++bars)
        {
            SCOPED_TRACE(juce::String(swing) + " swing, " + juce::String(bars) + " bars");
            const auto segment = randomSegment(bars, seed++);
            // The same swing goes in and comes out; each played cell then returns to its own step
            // with its velocity.
            const auto groove = readBack(GrooveMidi::write({segment}, swing, 91.0, "g"), swing);
            ASSERT_EQ(groove.outcome, Outcome::read);
            EXPECT_TRUE(groove.segment == segment);
            EXPECT_EQ(groove.dropped, 0);
            EXPECT_EQ(groove.ignored, 0);
        }

    // An empty last bar still counts: the file's length gives the bars.
    Segment sparse;
    // The one hit lies on step 0, so the notes alone would give one bar. The end of track at 3 *
    // 800 = 2400 ticks is what keeps the other two.
    sparse.bars = 3;
    sparse.cell(2, 0) = 80;
    EXPECT_TRUE(readBack(GrooveMidi::write({sparse}, 58, 120.0, "g"), 58).segment == sparse);
}

TEST(GrooveMidi, ImportPlacesNotesOnTheNearestStepWithTheSwingUndone)
{
    // 96 ticks a beat, swing 58: the steps of a beat lie at 0, 27.84, 55.68 and 75.84 ticks.
    const std::vector<Note> notes{
        {0, 36, 100},         // step 0
        {30, 37, 50},         // 27.84 is nearest: step 1
        {40, 37, 51},         // between 27.84 and 55.68, nearer the first: step 1 again, replacing
        {70, 38, 90},         // nearer 75.84: step 3
        {93, 39, 70},         // nearer the next beat: step 4
        {96 * 5 + 56, 40, 3}, // beat 5, step 2: step 22
        {10, 35, 100},        // below the pads: ignored
        {20, 68, 100},        // above: ignored
        {96 * 4, 41, 60, 1},  // a second track: step 16
    };
    // Type 1 with two tracks: the notes of both are merged into one segment. The end at tick 540
    // is 5.625 beats, which rounds up to two bars.
    const auto groove = readBack(midiFile(1, 96, notes, 96 * 5 + 60, 2), 58);
    ASSERT_EQ(groove.outcome, Outcome::read);
    Segment expected;
    expected.bars = 2; // 5.6 beats long
    expected.cell(0, 0) = 100;
    // Tick 40 is 12.16 ticks from step 1 and 15.68 from step 2, so it joins the note at tick 30 on
    // step 1. The later note's velocity, 51, is the one kept.
    expected.cell(1, 1) = 51;
    expected.cell(2, 3) = 90;
    // Tick 93 is 17.16 ticks after step 3 but only 3 before the next beat, so rounding may carry a
    // note over a beat's edge.
    expected.cell(3, 4) = 70;
    // Tick 536 is 56 ticks into beat 5, nearest to 55.68, the third step of that beat: 5 * 4 + 2 =
    // 22.
    expected.cell(4, 22) = 3;
    expected.cell(5, 16) = 60;
    EXPECT_TRUE(groove.segment == expected);
    // Nine notes less the two outside the pads. The note replaced on step 1 is still counted, so
    // this number can exceed the number of cells set.
    EXPECT_EQ(groove.notes, 7);
    EXPECT_EQ(groove.ignored, 2);
    EXPECT_EQ(groove.dropped, 0);
}

// A velocity beyond MIDI's seven bits is clamped: the file is still read and the hit is neither
// lost nor wrapped to a small value.
TEST(GrooveMidi, AVelocityByteAbove127IsHeldAs127)
{
    const auto& bytes = InputRegressionSeeds::midiVelocityAbove127;
    const auto groove = GrooveMidi::read(bytes.data(), bytes.size(), 58);
    ASSERT_EQ(groove.outcome, Outcome::read);
    EXPECT_EQ(groove.segment.cell(0, 0), 127);
}

TEST(GrooveMidi, TheBarsCoverTheFileAndItsNotesUpToFour)
{
    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        double endTick;
        // The bars are those of the segment, held to four; fileBars comes from the file's length
        // alone and is not held. A note at tick 1910 of 1920 rounds onto step 16, giving two bars
        // although the file itself has one. With notes on beats 15, 16 and 17, the last two lie in
        // bar 5 and are dropped.
        int bars, dropped, fileBars;
    };
    const std::vector<Case> cases{
        {"exactly one bar", {{0, 36, 1}}, 4 * 480, 1, 0, 1},
        {"a tick into bar 2", {{0, 36, 1}}, 4 * 480 + 1, 2, 0, 2},
        {"a note rounded onto bar 2's first step", {{4 * 480 - 10, 36, 1}}, 4 * 480 - 9, 2, 0, 1},
        {"six bars long, notes in bar 1", {{0, 36, 1}}, 6 * 4 * 480, 4, 0, 6},
        {"notes in bars 4 and 5",
         {{15 * 480, 36, 1}, {16 * 480, 37, 1}, {17 * 480, 38, 1}},
         20 * 480,
         4,
         2,
         5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto groove = readBack(midiFile(0, 480, c.notes, c.endTick), 50);
        ASSERT_EQ(groove.outcome, Outcome::read);
        EXPECT_EQ(groove.segment.bars, c.bars);
        EXPECT_EQ(groove.dropped, c.dropped);
        EXPECT_EQ(groove.fileBars, c.fileBars);
    }
}

TEST(GrooveMidi, RefusesWhatIsNoGroove)
{
    const auto good = midiFile(1, 96, {{0, 36, 100}}, 384, 2);
    // Keeps the first `length` bytes. A MIDI header chunk takes 14 bytes and a track's own header
    // 8, so 10 ends within the header, 14 right after it and 30 among the first track's events.
    const auto cut = [&](size_t length) { return juce::MemoryBlock(good.getData(), length); };
    juce::MemoryBlock smpte = good;
    // Bytes 12 and 13 of the header hold the time division. A set top bit turns it from ticks per
    // quarter into frames: 0xe7 is -25 as a signed byte, and the next byte gives 40 ticks a frame.
    static_cast<uint8_t*>(smpte.getData())[12] = 0xe7; // -25 frames a second
    static_cast<uint8_t*>(smpte.getData())[13] = 40;
    juce::MemoryBlock trailing = good;
    // Three bytes cannot hold another chunk's eight-byte header, so they count as a chunk cut
    // short.
    trailing.append("xyz", 3);

    // The case starts five bytes in, after "MThd?", so its 20 bytes do not begin with the MIDI
    // signature.
    const juce::String text = "MThd? no, just words about a groove";
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        Outcome outcome;
    };
    // The oversized block is all zeros and has no MIDI signature either. It gives tooLarge only if
    // the size is looked at before the content, so the order of those checks matters.
    const std::vector<Case> cases{
        {"empty", {}, Outcome::notMidi},
        {"text", juce::MemoryBlock(text.toRawUTF8() + 5, 20), Outcome::notMidi},
        {"a wave file", AudioFileFixtures::wavWithHeader(1, 44100, 16, 8, 8), Outcome::notMidi},
        {"header only, cut", cut(10), Outcome::truncated},
        {"header, no tracks", cut(14), Outcome::truncated},
        {"inside the first track", cut(30), Outcome::truncated},
        {"the second track missing", cut(good.getSize() - 1), Outcome::truncated},
        {"bytes after the last track", trailing, Outcome::truncated},
        {"type 2", midiFile(2, 96, {{0, 36, 100}}, 384), Outcome::typeTwo},
        {"SMPTE time", smpte, Outcome::framesTimed},
        {"no note from 36 to 67", midiFile(0, 96, {{0, 35, 100}, {5, 68, 100}}, 384), Outcome::noPadNotes},
        {"no notes at all", midiFile(0, 96, {}, 384), Outcome::noPadNotes},
        {"larger than 1 MB", juce::MemoryBlock(GrooveMidi::largestFile + 1, true), Outcome::tooLarge},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readBack(c.bytes, 58).outcome, c.outcome);
    }
}

TEST(GrooveImport, ReplacesTheSegmentAsOneEditAndSaysWhatItRead)
{
    AudioFileFixtures::ScratchFolder scratch;
    StandaloneInstrument instrument;
    instrument->parameters().setWithGesture(ParameterIds::swing, 0.0f); // straight
    // The imported file fills four bars, so a hit left over on step 60 would be within the played
    // steps and break the comparison below.
    instrument->sequences().toggleStep(4, 3, 60); // hidden content and a hit, both replaced
    const auto before = StateTestKit::stateOf(*instrument);
    // Taken after the toggle, which may be an edit itself, so that the count below covers the
    // import alone.
    const auto undoable = instrument->edits().undoableEdits();

    // At 96 ticks a beat and straight time, tick 48 is half a beat, step 2. Tick 96 * 17 is beat
    // 17, in bar 5, and is dropped; note 20 lies below the pads and is ignored. The 18 beats would
    // be five bars and are held to four.
    const auto file = scratch.writeBytes(
        "groove.mid",
        midiFile(1, 96, {{0, 36, 100}, {24, 37, 0}, {48, 38, 90}, {100, 20, 5}, {96 * 17, 36, 9}}, 96 * 18,
                 1));
    const auto report = instrument->sequences().importGrooveMidi(4, file);
    EXPECT_TRUE(report.imported());
    EXPECT_EQ(report.message(),
              "Imported groove.mid into segment 4: 4 bars, 2 notes; 1 note beyond four bars "
              "dropped; 1 note outside 36-67 ignored.");
    Segment expected;
    expected.bars = 4;
    expected.cell(0, 0) = 100;
    expected.cell(2, 2) = 90; // the velocity-0 note-on is a note-off
    EXPECT_TRUE(instrument->sequences().copySegment(4) == expected);
    EXPECT_EQ(instrument->edits().undoableEdits(), undoable + 1);

    EXPECT_EQ(instrument->edits().undoEdit().message(), "Undone: MIDI import into segment 4.");
    // One undo has to bring back the whole state, including the hidden hit on step 60, and one
    // redo the import.
    EXPECT_EQ(StateTestKit::stateOf(*instrument), before);
    EXPECT_EQ(instrument->edits().redoEdit().message(), "Redone: MIDI import into segment 4.");
    EXPECT_TRUE(instrument->sequences().copySegment(4) == expected);
}

TEST(GrooveImport, ARefusedFileChangesNothingAndSaysWhy)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto good = midiFile(0, 96, {{0, 36, 100}}, 384);
    struct Case
    {
        // Also the name the file is written under, since each message begins with it.
        const char* name;
        juce::MemoryBlock bytes;
        juce::String message;
    };
    // The last two cases are told apart by their reason: note 70 belongs to no pad, while note 36
    // on beat 16 does but falls on the first step of bar 5.
    const std::vector<Case> cases{
        {"a.mid", juce::MemoryBlock("RIFFnot midi", 12), "a.mid is not a MIDI file."},
        {"b.mid", juce::MemoryBlock(good.getData(), good.getSize() - 2),
         "b.mid is cut short: the MIDI file is incomplete."},
        {"c.mid", juce::MemoryBlock(GrooveMidi::largestFile + 1, true),
         "c.mid is larger than 1 MB: too large for a groove."},
        {"d.mid", midiFile(2, 96, {{0, 36, 100}}, 384),
         "d.mid is a type 2 MIDI file: only types 0 and 1 hold one groove."},
        {"e.mid", midiFile(0, 96, {{0, 70, 100}}, 384), "e.mid has no note from 36 to 67 (pads A1 to D8)."},
        {"f.mid", midiFile(0, 96, {{96 * 16, 36, 100}}, 96 * 17),
         "f.mid has no note within its first four bars."},
    };

    StandaloneInstrument instrument;
    const auto before = StateTestKit::stateOf(*instrument);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto report = instrument->sequences().importGrooveMidi(0, scratch.writeBytes(c.name, c.bytes));
        EXPECT_FALSE(report.imported());
        EXPECT_EQ(report.message(), c.message);
    }
    // The path is only named here, with nothing written to it, so the file cannot be opened.
    EXPECT_EQ(instrument->sequences().importGrooveMidi(0, scratch.file("missing.mid")).message(),
              "Cannot read missing.mid.");
    // Compared once after all the refusals, which ran on the same instrument: none of them may
    // change the state or leave an empty undo step.
    EXPECT_EQ(StateTestKit::stateOf(*instrument), before);
    EXPECT_EQ(instrument->edits().undoableEdits(), 0u);
}

TEST(GrooveExport, TheChainIsItsSegmentsEndToEndAtTheKitsTempoAndSwing)
{
    StandaloneInstrument instrument;
    // The parameter holds an index into the swing choices, while GrooveMidi::write takes the
    // percentage, hence 71 below.
    instrument->parameters().setWithGesture(ParameterIds::swing, 5.0f); // 0.71
    instrument->parameters().setWithGesture(ParameterIds::tempo, 100.0f);
    instrument->sequences().setSegmentBars(1, 2);
    // Step 31 is the last step of segment 1's two bars, so cutting the segment short in the chain
    // would lose it.
    instrument->sequences().toggleStep(1, 9, 31);
    instrument->sequences().parseSongChain("0, 1, 0");

    // One entry for each place in the chain, so segment 0 is written twice.
    std::vector<Segment> entries{instrument->sequences().copySegment(0),
                                 instrument->sequences().copySegment(1),
                                 instrument->sequences().copySegment(0)};
    // No segment number means the whole chain. The files are compared byte for byte, names
    // included.
    EXPECT_EQ(instrument->exports().grooveAsMidi(std::nullopt),
              GrooveMidi::write(entries, 71, 100.0, "Ostravel song"));
    // The second argument takes the place of the instrument's tempo of 100; the swing still comes
    // from the instrument.
    EXPECT_EQ(instrument->exports().grooveAsMidi(1, 133.0),
              GrooveMidi::write({instrument->sequences().copySegment(1)}, 71, 133.0, "Ostravel segment 1"));

    // The song switch decides what is exported: off gives the chosen segment, on gives no number
    // and so the chain.
    EXPECT_EQ(instrument->sequences().grooveChosenForExport(), std::optional<int>(0));
    instrument->parameters().setWithGesture(ParameterIds::song, 1.0f);
    EXPECT_FALSE(instrument->sequences().grooveChosenForExport().has_value());
    EXPECT_EQ(Exports::grooveFileName(std::nullopt), "Ostravel song.mid");
    EXPECT_EQ(Exports::grooveFileName(12), "Ostravel segment 12.mid");
}

namespace
{
// Rolls of every length and nudges either way on a few pads, over two bars. Each nudge stays
// nearer its own step than a neighbour at every swing (the shortest sixteenth is 29 ticks): a
// note nearer another step goes to that one.
Segment shapedSegment()
{
    Segment segment;
    segment.bars = 2;
    // The chance stays at 100, so each cell is certain to play and be written. A nudge counts
    // 200ths of a beat, so 14 stays below half of the shortest sixteenth, 14.5.
    const auto set = [&](int slot, int step, int velocity, int repeats, int nudge)
    {
        segment.cell(slot, step) = static_cast<uint8_t>(velocity);
        segment.detail(slot, step) = {100, static_cast<uint8_t>(repeats), static_cast<int8_t>(nudge)};
    };
    set(0, 0, 110, 1, 0);
    set(0, 2, 90, 3, 0);
    set(0, 6, 70, 4, 0);
    set(0, 10, 100, 2, 7);
    set(0, 27, 80, 4, -13);
    set(1, 5, 120, 1, -10);
    set(1, 9, 60, 1, 14);
    set(1, 16, 100, 1, -14);
    set(1, 31, 95, 1, 14);
    set(2, 12, 33, 2, -1);
    return segment;
}
} // namespace

TEST(GrooveMidi, ExportThenImportGivesBackTheRepeatsAndNudges)
{
    for (const int swing : swingPercents)
    {
        SCOPED_TRACE(juce::String(swing) + " swing");
        const auto segment = shapedSegment();
        const auto groove = readBack(GrooveMidi::write({segment}, swing, 120.0, "g"), swing);
        ASSERT_EQ(groove.outcome, Outcome::read);
        EXPECT_TRUE(groove.segment == segment);
        // The repeats of the ten cells in the order they are set, 20 in all: each note of a roll
        // is counted, not each cell.
        EXPECT_EQ(groove.notes, 1 + 3 + 4 + 2 + 4 + 1 + 1 + 1 + 1 + 2);
    }
}

TEST(GrooveMidi, KeepsTwoHundredTicksABeatWhereEveryNoteLiesOnOne)
{
    struct Case
    {
        const char* name;
        // The last field is the resolution expected in the file. A third of 58 is 19.33 ticks and
        // needs 3 * 200 = 600; a quarter of 50 is 12.5 and a quarter of 58 is 14.5, for which 400
        // is enough.
        int swing, step, repeats, milliseconds, chance, ticksPerQuarter;
    };
    // Swing 58 gives a first sixteenth of 58 ticks and a second of 42; swing 50 two of 50.
    const std::vector<Case> cases{
        {"plain", 58, 1, 1, 0, 100, 200},          {"halves of 58", 58, 0, 2, 0, 100, 200},
        {"thirds of 42", 58, 2, 3, 0, 100, 200},   {"thirds of 58", 58, 0, 3, 0, 100, 600},
        {"quarters of 50", 50, 0, 4, 0, 100, 400}, {"quarters of 58", 58, 0, 4, 0, 100, 400},
        {"humanized", 58, 1, 1, 5, 100, 31200},    {"never played", 58, 0, 3, 0, 1, 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Segment segment;
        segment.cell(3, c.step) = 100;
        segment.detail(3, c.step) = {static_cast<uint8_t>(c.chance), static_cast<uint8_t>(c.repeats), 0};
        // Humanizing moves notes by time rather than by steps, so they leave the 200-tick grid.
        // The 31200 expected then is 156 * 200, which keeps plain steps on whole ticks and still
        // fits the 15 bits a MIDI header has for it.
        segment.humanize.milliseconds = c.milliseconds;
        // A step of 1 % that never plays in the first pass with seed 0 needs no finer ticks.
        if (c.chance < 100)
        {
            // Makes sure the case tests what it says: if this step did play, its thirds of 58
            // would call for 600 ticks.
            ASSERT_FALSE(StepChoice::plays(c.chance, 0, 3, c.step, 0));
        }
        int type = -1;
        const auto file = parsed(GrooveMidi::write({segment}, c.swing, 120.0, "g"), type);
        EXPECT_EQ(file.getTimeFormat(), c.ticksPerQuarter);
        int noteOns = 0;
        for (const auto* holder : *file.getTrack(0))
            noteOns += holder->message.isNoteOn() ? 1 : 0;
        // A step that does not play leaves no notes in the file at all, rather than silent ones.
        EXPECT_EQ(noteOns, c.chance < 100 ? 0 : c.repeats);
    }
}
