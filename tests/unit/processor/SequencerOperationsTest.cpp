#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "support/KitDocument.h"
#include "support/StandaloneInstrument.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{

namespace
{
int nonZeroCells(const Segment& segment)
{
    int count = 0;
    for (const auto cell : segment.cells)
        count += cell != 0 ? 1 : 0;
    return count;
}

// A constant sample that sounds through every check below (about 7400 samples at 48 kHz): the
// voice of the slot's own output (slot mod 8) then tells whether a step played it.
std::vector<int16_t> longSound()
{
    return SyntheticSamples::constant(4000, 1000);
}

// The instrument on its own at 48 kHz and 120 BPM, its clock driven by its own audio blocks.
// A kit document made from it afterwards keeps the tempo through its restore.
struct PlayedInstrument
{
    StandaloneInstrument instrument;
    juce::MidiBuffer noMidi;

    PlayedInstrument()
    {
        instrument->audio().prepare(48000.0);
        instrument->parameters().setWithGesture("tempo", 120.0f);
    }

    void play(int samples)
    {
        for (int done = 0; done < samples;)
        {
            const int n = std::min(512, samples - done);
            instrument.render(n, noMidi);
            done += n;
        }
    }

    // The slot the output's voice plays, -1 for a silent voice.
    int soundingOn(int output)
    {
        const auto voice = instrument->audio().copyVoices()[static_cast<size_t>(output)];
        return voice.active ? voice.pad : -1;
    }
};
} // namespace

TEST(SequencerOperations, ToggleStepWorksOnTheSegmentThePatternParameterNames)
{
    StandaloneInstrument s;
    {
        KitDocument kit(*s);
        kit.segment(7).cell(31, 63) = 64; // a recorded hit
        kit.restoreInto(*s);
    }
    s->parameters().setWithGesture("pattern", 7.0f);

    s->sequences().toggleStep(2, 5);
    EXPECT_EQ(s->sequences().copySegment(7).cell(2, 5), 110);
    s->sequences().toggleStep(2, 5);
    EXPECT_EQ(s->sequences().copySegment(7).cell(2, 5), 0);

    s->sequences().toggleStep(31, 63);
    EXPECT_EQ(s->sequences().copySegment(7).cell(31, 63), 0);

    // Out-of-range pads and steps are ignored.
    std::vector<Segment> before;
    for (int i = 0; i < kSegmentCount; ++i)
        before.push_back(s->sequences().copySegment(i));
    s->sequences().toggleStep(32, 0);
    s->sequences().toggleStep(-1, 0);
    s->sequences().toggleStep(0, 64);
    s->sequences().toggleStep(0, -1);
    for (int i = 0; i < kSegmentCount; ++i)
        EXPECT_EQ(s->sequences().copySegment(i).cells, before[static_cast<size_t>(i)].cells) << i;
}

TEST(SequencerOperations, ClearSegmentEmptiesOnlyTheChosenSegmentAndKeepsItsLength)
{
    StandaloneInstrument s;
    {
        KitDocument kit(*s);
        kit.segment(3).bars = 3;
        kit.segment(3).cell(0, 0) = 100;
        kit.segment(3).cell(31, 63) = 5; // beyond the played steps: cleared too
        kit.segment(4).cell(1, 1) = 100;
        kit.restoreInto(*s);
    }
    s->parameters().setWithGesture("pattern", 3.0f);

    s->sequences().clearSegment();
    EXPECT_EQ(nonZeroCells(s->sequences().copySegment(3)), 0);
    EXPECT_EQ(s->sequences().copySegment(3).bars, 3);
    EXPECT_EQ(s->sequences().copySegment(4).cell(1, 1), 100);
}

TEST(SequencerOperations, SetSegmentBarsKeepsTheLengthWithinFourBars)
{
    StandaloneInstrument s;
    s->parameters().setWithGesture("pattern", 99.0f);
    for (const auto& [requested, stored] :
         {std::pair{4, 4}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}, {5, 4}, {64, 4}})
    {
        s->sequences().setSegmentBars(requested);
        EXPECT_EQ(s->sequences().copySegment(99).bars, stored) << requested;
    }
    EXPECT_EQ(s->sequences().copySegment(0).bars, 1);
}

TEST(SequencerOperations, AllStopSilencesVoicesAndSwitchesRunAndRecordOff)
{
    PlayedInstrument p;
    {
        KitDocument kit(*p.instrument);
        for (int slot = 0; slot < kVoiceCount; ++slot)
            kit.store(slot, longSound());
        kit.restoreInto(*p.instrument);
    }
    for (int slot = 0; slot < kVoiceCount; ++slot)
        p.instrument->audio().queuePadHit(slot, 1.0f);
    p.play(16);
    for (int output = 0; output < kVoiceCount; ++output)
        ASSERT_EQ(p.soundingOn(output), output);
    p.instrument->sequences().setRunRequested(true);
    p.instrument->sequences().setStepRecord(true);

    p.instrument->sequences().allStop();
    for (const auto& voice : p.instrument->audio().copyVoices())
        EXPECT_FALSE(voice.active);
    EXPECT_FALSE(p.instrument->sequences().runRequested());
    EXPECT_FALSE(p.instrument->sequences().stepRecordOn());
}

TEST(SequencerOperations, ClockRunsOnTheInstrumentsStateAndStopsItsVoices)
{
    PlayedInstrument p;
    {
        KitDocument kit(*p.instrument);
        kit.store(0, longSound());
        kit.segment(12).cell(0, 1) = 100;
        kit.restoreInto(*p.instrument);
    }
    p.instrument->parameters().setWithGesture("pattern", 12.0f);
    p.instrument->sequences().setRunRequested(true);

    // Step 1 lies at 0.29 beat (sample 6960) with the default swing; the selected segment 12 has
    // nothing on step 0, where the demo segment would play its kick.
    p.play(6960);
    EXPECT_EQ(p.instrument->sequences().currentStep(), 0);
    EXPECT_FALSE(p.instrument->audio().anyVoiceSounds());
    p.play(40);
    EXPECT_EQ(p.instrument->sequences().currentStep(), 1);
    EXPECT_EQ(p.soundingOn(0), 0);

    // A live hit lands at the step nearest the next sample: step 1.
    p.instrument->sequences().setStepRecord(true);
    p.instrument->audio().queuePadHit(9, 1.0f);
    p.play(1);
    EXPECT_EQ(p.instrument->sequences().copySegment(12).cell(9, 1), 127);

    // RUN off: the clock stops at the next sample and with it every voice.
    ASSERT_EQ(p.soundingOn(0), 0);
    p.instrument->sequences().setRunRequested(false);
    p.play(1);
    for (const auto& voice : p.instrument->audio().copyVoices())
        EXPECT_FALSE(voice.active);
    EXPECT_EQ(p.instrument->sequences().currentStep(), -1);

    // Stopped, the clock records nothing though REC is still on.
    const auto stopped = p.instrument->sequences().copySegment(12);
    p.instrument->audio().queuePadHit(10, 1.0f);
    p.play(1);
    EXPECT_EQ(p.instrument->sequences().copySegment(12).cells, stopped.cells);
}

TEST(SequencerOperations, ReplacingTheChainWhileRunningRestartsItAtTheFirstEntry)
{
    // Play into an entry of a chain, then replace the chain (with another, or with the same
    // entries typed differently): the first new entry takes over at the next sample and
    // continues from the beat already reached. Each segment that matters plays its own slots on
    // their own outputs: the entry playing before the change slot 4 on step 0 and slot 5 on
    // step 1, the new chain's first entry slot 6 on step 1, its second slot 7 on step 1.
    const struct
    {
        const char* chain;
        int barsPlayed, playing;
        const char* replacement;
        int first, second;
    } cases[] = {{"5, 6", 1, 6, "8 9", 8, 9}, {"1, 2, 3, 4", 3, 4, "1, 2;3 4", 1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chain);
        PlayedInstrument p;
        {
            KitDocument kit(*p.instrument);
            for (const int slot : {4, 5, 6, 7})
                kit.store(slot, longSound());
            kit.segment(c.playing).cell(4, 0) = 100;
            kit.segment(c.playing).cell(5, 1) = 100;
            kit.segment(c.first).cell(6, 1) = 100;
            kit.segment(c.second).cell(7, 1) = 100;
            kit.restoreInto(*p.instrument);
        }
        p.instrument->parameters().setWithGesture("song", 1.0f);
        p.instrument->sequences().parseSongChain(c.chain);
        p.instrument->sequences().setRunRequested(true);

        p.play(c.barsPlayed * 96000 + 100);
        EXPECT_EQ(p.instrument->sequences().currentStep(), 0);
        EXPECT_EQ(p.soundingOn(4), 4);
        ASSERT_EQ(p.soundingOn(6), -1);
        ASSERT_EQ(p.soundingOn(7), -1);

        p.instrument->sequences().parseSongChain(c.replacement);
        p.play(7000); // step 1 lies at 0.29 beat
        EXPECT_EQ(p.instrument->sequences().currentStep(), 1);
        EXPECT_EQ(p.soundingOn(6), 6);  // the new chain's first entry
        EXPECT_EQ(p.soundingOn(5), -1); // not the entry that was playing, going on
        EXPECT_EQ(p.soundingOn(7), -1); // nor the new chain's second entry
    }
}
} // namespace ostravel
