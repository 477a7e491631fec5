#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "RenderRig.h"
#include "processor/parameters/ParameterIds.h"
#include "support/KitDocument.h"
#include "support/StandaloneInstrument.h"

using namespace ostravel;

namespace
{
// Velocities whose two float forms differ in their last bit: MIDI input scales by the float
// nearest 1/127 (the framework's note velocity), a step divides by 127. A hit at one of these
// is a 2^-24 part louder or softer one way than the other, so the full segment leaves them out.
const std::set<int> velocitiesOneBitApart{9, 13, 18, 26, 36, 52, 72, 104};

// Every step of pads 1 to 8 of bank A over four bars, at velocities spread across the range
// (restored into the instrument as a host restores a project: done before any other setting).
void fillFourBars(Instrument& instrument, int segment)
{
    KitDocument kit(instrument);
    auto& contents = kit.segment(segment);
    contents.bars = 4;
    for (int slot = 0; slot < 8; ++slot)
        for (int step = 0; step < Segment::maxSteps; ++step)
        {
            int velocity = 1 + (step * 37 + slot * 11) % 127;
            while (velocitiesOneBitApart.count(velocity) > 0)
                ++velocity;
            contents.cell(slot, step) = static_cast<uint8_t>(velocity);
        }
    kit.restoreInto(instrument);
}

struct LawCase
{
    const char* name;
    std::function<void(Instrument&)> setUp; // on the demo kit
    juce::StringArray what;                 // --segment N or --song
    const char* tempo;
    int swingChoice;
    const char* rate;
    const char* sequenceBlock;
    const char* midiBlock;
};

// The sequencer in host sync writes the Mix and exports its MIDI file in one run; the file then
// plays through the MIDI path alone (the sequencer stopped) at the same tempo: the two Mixes
// must agree sample for sample.
void expectTheLawHolds(const LawCase& c)
{
    SCOPED_TRACE(c.name);
    AudioFileFixtures::ScratchFolder scratch;
    {
        StandaloneInstrument instrument;
        instrument->parameters().setWithGesture(ParameterIds::swing, static_cast<float>(c.swingChoice));
        if (c.setUp)
            c.setUp(*instrument);
        ASSERT_TRUE(instrument->files().saveKit(scratch.file("kit.qrnkit")).succeeded());
    }

    juce::StringArray sequenceRun{"--kit",         "kit.qrnkit", "--tempo", c.tempo,
                                  "--rate",        c.rate,       "--block", c.sequenceBlock,
                                  "--export-midi", "groove.mid", "-o",      "sequence.wav"};
    sequenceRun.addArray(c.what);
    const auto sequenced = RenderRig::runTool(sequenceRun, scratch.folder);
    ASSERT_EQ(sequenced.exitCode, 0) << sequenced.err;

    const auto played = RenderRig::runTool({"--kit", "kit.qrnkit", "--midi", "groove.mid", "--tempo", c.tempo,
                                            "--rate", c.rate, "--block", c.midiBlock, "-o", "midi.wav"},
                                           scratch.folder);
    ASSERT_EQ(played.exitCode, 0) << played.err;

    const auto sequence = AudioFileFixtures::read(scratch.file("sequence.wav"));
    const auto midi = AudioFileFixtures::read(scratch.file("midi.wav"));
    ASSERT_GT(sequence.audio.getNumSamples(), 0);
    ASSERT_EQ(midi.audio.getNumSamples(), sequence.audio.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto a = sequence.channel(channel);
        const auto b = midi.channel(channel);
        const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
        EXPECT_TRUE(differ.first == a.end()) << "channel " << channel << " differs first at sample "
                                             << (differ.first - a.begin()) << " of " << a.size();
    }
    EXPECT_GT(sequence.audio.getMagnitude(0, 0, sequence.audio.getNumSamples()), 0.01f);
}
} // namespace

TEST(GrooveLaw, TheDemoSegmentsExportPlaysAsTheSequencerAtEveryTempo)
{
    const std::vector<LawCase> cases{
        {"40 BPM, 48 kHz", {}, {"--segment", "0"}, "40", 2, "48000", "512", "512"},
        {"92.5 BPM, 44.1 kHz", {}, {"--segment", "0"}, "92.5", 2, "44100", "64", "1000"},
        {"120 BPM, 26.04 kHz", {}, {"--segment", "0"}, "120", 2, "26040", "1", "333"},
        {"133.7 BPM, 96 kHz", {}, {"--segment", "0"}, "133.7", 2, "96000", "480", "17"},
        {"240 BPM, 22.05 kHz", {}, {"--segment", "0"}, "240", 2, "22050", "4096", "128"},
    };
    for (const auto& c : cases)
        expectTheLawHolds(c);
}

TEST(GrooveLaw, AFullFourBarSegmentPlaysAsTheSequencerAtEverySwing)
{
    const auto full = [](Instrument& instrument) { fillFourBars(instrument, 7); };
    const std::vector<LawCase> cases{
        {"swing 50", full, {"--segment", "7"}, "97.3", 0, "48000", "256", "100"},
        {"swing 54", full, {"--segment", "7"}, "175.25", 1, "44100", "512", "64"},
        {"swing 58", full, {"--segment", "7"}, "123", 2, "48000", "31", "512"},
        {"swing 63", full, {"--segment", "7"}, "211.7", 3, "32000", "512", "512"},
        {"swing 67", full, {"--segment", "7"}, "66.6", 4, "48000", "1024", "77"},
        {"swing 71", full, {"--segment", "7"}, "148.9", 5, "88200", "128", "4096"},
    };
    for (const auto& c : cases)
        expectTheLawHolds(c);
}

TEST(GrooveLaw, TheSongChainsExportPlaysAsTheSequencerInHostSync)
{
    const auto chain = [](Instrument& instrument)
    {
        fillFourBars(instrument, 7);
        instrument.sequences().setSegmentBars(3, 2);
        instrument.sequences().toggleStep(3, 2, 31);
        instrument.sequences().toggleStep(3, 1, 19);
        instrument.sequences().parseSongChain("3, 0, 7, 3");
    };
    expectTheLawHolds({"chain of four", chain, {"--song"}, "101.4", 3, "48000", "512", "96"});
}

namespace
{
// Two bars of shaped steps: rolls of 2, 3 and 4, nudges up to the largest either way (one of
// them into the bar before), a run of 50 % steps, and the segment's humanize when asked for.
void shapeTwoBars(Instrument& instrument, int milliseconds)
{
    KitDocument kit(instrument);
    auto& contents = kit.segment(5);
    contents.bars = 2;
    const auto set = [&](int slot, int step, int velocity, int chance, int repeats, int nudge)
    {
        contents.cell(slot, step) = static_cast<uint8_t>(velocity);
        contents.detail(slot, step) = {static_cast<uint8_t>(chance), static_cast<uint8_t>(repeats),
                                       static_cast<int8_t>(nudge)};
    };
    for (int step = 0; step < 32; step += 4)
        set(0, step, 110, 100, 1, 0);
    set(0, 2, 90, 100, 3, 0);
    set(0, 6, 70, 100, 4, 0);
    set(0, 10, 100, 100, 2, 7);
    set(0, 27, 80, 100, 4, -13);
    set(1, 5, 120, 100, 1, -10);
    set(1, 9, 60, 100, 1, 25);
    set(1, 16, 100, 100, 1, -25);
    set(1, 31, 95, 100, 1, 25);
    for (int step = 1; step < 32; step += 2)
        set(2, step, 40 + step, 50, 1, 0);
    contents.humanize = {milliseconds, 0, 17};
    kit.restoreInto(instrument);
}
} // namespace

TEST(GrooveLaw, AShapedSegmentsExportPlaysAsTheSequencer)
{
    const auto shaped = [](Instrument& instrument) { shapeTwoBars(instrument, 0); };
    const auto humanized = [](Instrument& instrument) { shapeTwoBars(instrument, 9); };
    const std::vector<LawCase> cases{
        {"swing 50", shaped, {"--segment", "5"}, "97.3", 0, "48000", "256", "100"},
        {"swing 58", shaped, {"--segment", "5"}, "123", 2, "44100", "31", "512"},
        {"swing 71", shaped, {"--segment", "5"}, "148.9", 5, "88200", "128", "4096"},
        {"humanized, 120 BPM", humanized, {"--segment", "5"}, "120", 2, "48000", "512", "64"},
        {"humanized, 92.5 BPM", humanized, {"--segment", "5"}, "92.5", 4, "44100", "77", "1000"},
    };
    for (const auto& c : cases)
        expectTheLawHolds(c);
}
