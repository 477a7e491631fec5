/*
 * Drives the step sequencer through the processor's instrument and checks what ends up in the
 * segments, the voices and the clock. The test-access helpers plant cells and flags that the
 * instrument's calls then act on, and most results are read back from copies the instrument hands
 * out. The clock tests call beginBlock first and then advance one sample at a time. Each test
 * builds its own Quarnel, so no state carries over between them.
 */
#include <gtest/gtest.h>

#include "processor/Quarnel.h"
#include "support/InstrumentTestAccess.h"

namespace ostravel
{

namespace
{
// Beats per sample at 120 BPM and 48 kHz, which is 1/24000: a beat takes 24000 samples and a bar
// of four beats 96000.
constexpr double bps120 = 120.0 / (48000.0 * 60.0);

// Counts over the whole grid, so hits beyond the segment's played length are found as well.
int nonZeroCells(const Segment& segment)
{
    int count = 0;
    for (const auto cell : segment.cells)
        count += cell != 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(SequencerOperations, ToggleStepWorksOnTheSegmentThePatternParameterNames)
{
    Quarnel q;
    q.instrument().setParameterWithGesture("pattern", 7.0f);

    q.instrument().toggleStep(2, 5);
    EXPECT_EQ(q.instrument().copySegment(7).cell(2, 5), 110);
    q.instrument().toggleStep(2, 5);
    EXPECT_EQ(q.instrument().copySegment(7).cell(2, 5), 0);

    // The last valid pad and step. Its 64 differs from the 110 a toggle writes, so the toggle must
    // clear a cell of another velocity rather than overwrite it.
    SequencerTestAccess::segment(q, 7).cell(31, 63) = 64; // a recorded hit
    q.instrument().toggleStep(31, 63);
    EXPECT_EQ(q.instrument().copySegment(7).cell(31, 63), 0);

    // Out-of-range pads and steps are ignored.
    const auto before = SequencerTestAccess::segments(q);
    q.instrument().toggleStep(32, 0);
    q.instrument().toggleStep(-1, 0);
    q.instrument().toggleStep(0, 64);
    q.instrument().toggleStep(0, -1);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(q.instrument().copySegment(static_cast<int>(i)).cells, before[i].cells);
}

TEST(SequencerOperations, ClearSegmentEmptiesOnlyTheChosenSegmentAndKeepsItsLength)
{
    Quarnel q;
    q.instrument().setParameterWithGesture("pattern", 3.0f);
    SequencerTestAccess::segment(q, 3).bars = 3;
    SequencerTestAccess::segment(q, 3).cell(0, 0) = 100;
    SequencerTestAccess::segment(q, 3).cell(31, 63) = 5; // beyond the played steps: cleared too
    // The control: clearing segment 3 must leave this neighbour alone.
    SequencerTestAccess::segment(q, 4).cell(1, 1) = 100;

    q.instrument().clearSegment();
    EXPECT_EQ(nonZeroCells(q.instrument().copySegment(3)), 0);
    EXPECT_EQ(q.instrument().copySegment(3).bars, 3);
    EXPECT_EQ(q.instrument().copySegment(4).cell(1, 1), 100);
}

TEST(SequencerOperations, SetSegmentBarsKeepsTheLengthWithinFourBars)
{
    Quarnel q;
    q.instrument().setParameterWithGesture("pattern", 99.0f);
    // Only the first entry spells out std::pair; the braces after it take their type from it.
    // Lengths are clamped to 1 to 4, so 0 and -3 store 1, while 5 and 64 store 4.
    for (const auto& [requested, stored] :
         {std::pair{4, 4}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}, {5, 4}, {64, 4}})
    {
        q.instrument().setSegmentBars(requested);
        EXPECT_EQ(q.instrument().copySegment(99).bars, stored) << requested;
    }
    // Segment 0 was not selected and still has the one bar a new segment starts with.
    EXPECT_EQ(q.instrument().copySegment(0).bars, 1);
}

TEST(SequencerOperations, AllStopSilencesVoicesAndSwitchesRunAndRecordOff)
{
    Quarnel q;
    q.instrument().setRunRequested(true);
    q.instrument().setStepRecord(true);
    // Raising the flags in the engine makes the voices busy without depending on which pads hold
    // samples.
    for (auto& voice : InstrumentTestAccess::engine(q).voices)
        voice.active = true;

    q.instrument().allStop();
    for (const auto& voice : q.instrument().copyVoices())
        EXPECT_FALSE(voice.active);
    EXPECT_FALSE(q.instrument().runRequested());
    EXPECT_FALSE(q.instrument().stepRecordOn());
}

TEST(SequencerOperations, ClockRunsOnTheProcessorsStateAndStopsItsVoices)
{
    Quarnel q;
    InstrumentTestAccess::sequencer(q).beginBlock(false, false, 12, 0.58);
    SequencerTestAccess::segment(q, 12).cell(0, 1) = 100;

    // 7000 samples reach beat 0.2917, just past step 1 (sample 6960). Passing the clock's own
    // position back in makes each call go on from where the last one ended.
    for (int i = 0; i < 7000; ++i) // step 1 lies at 0.29 beat with the default swing
        InstrumentTestAccess::advanceClock(q, SequencerTestAccess::clock(q).beatPosition, bps120, true);
    EXPECT_TRUE(SequencerTestAccess::clock(q).running);
    EXPECT_EQ(SequencerTestAccess::clock(q).playingSegment, 12);
    EXPECT_EQ(q.instrument().currentStep(), 1);

    q.instrument().setStepRecord(true);
    InstrumentTestAccess::sequencer(q).recordLiveHit(9,
                                                     1.0f); // at the step nearest to the next sample: step 1
    EXPECT_EQ(q.instrument().copySegment(12).cell(9, 1), 127);

    for (auto& voice : InstrumentTestAccess::engine(q).voices)
        voice.active = true;
    // A single call with the last argument false is enough to go from running to stopped, silence
    // the voices and set the current step to -1.
    InstrumentTestAccess::advanceClock(q, SequencerTestAccess::clock(q).beatPosition, bps120, false);
    for (const auto& voice : q.instrument().copyVoices())
        EXPECT_FALSE(voice.active);
    EXPECT_FALSE(SequencerTestAccess::clock(q).running);
    EXPECT_EQ(q.instrument().currentStep(), -1);
}

TEST(SequencerOperations, ReplacingTheChainWhileRunningRestartsItAtTheFirstEntry)
{
    Quarnel q;
    InstrumentTestAccess::sequencer(q).beginBlock(false, true, 0, 0.58);
    q.instrument().parseSongChain("5, 6");
    SequencerTestAccess::segment(q, 8).cell(3, 4) = 100;

    // Play into the second entry, then replace the chain: the first new entry takes over at the
    // next sample and continues from the beat already reached.
    for (int i = 0; i < 96000 + 100; ++i)
        InstrumentTestAccess::advanceClock(q, SequencerTestAccess::clock(q).beatPosition, bps120, true);
    // Segment 5 lasts one bar, 96000 samples, so the clock is now 100 samples into segment 6.
    EXPECT_EQ(SequencerTestAccess::clock(q).playingSegment, 6);

    q.instrument().parseSongChain("8 9");
    for (int i = 0; i < 7000; ++i)
        InstrumentTestAccess::advanceClock(q, SequencerTestAccess::clock(q).beatPosition, bps120, true);
    EXPECT_EQ(SequencerTestAccess::clock(q).playingSegment, 8);
    EXPECT_EQ(SequencerTestAccess::clock(q).chainIndex, 0);
    // 103100 samples in all make beat 4.2958, which is 0.2958 beat into the bar and past step 1 at
    // 0.29.
    EXPECT_EQ(q.instrument().currentStep(), 1);
}
} // namespace ostravel
