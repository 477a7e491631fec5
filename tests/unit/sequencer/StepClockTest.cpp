#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ClockRig.h"

namespace ostravel
{

namespace
{
constexpr long long samplesPerBeat = 24000; // 120 BPM at 48000 Hz
constexpr long long samplesPerBar = 4 * samplesPerBeat;

// The beat within a bar at which step k lies with the given swing, as the musician counts it.
double stepBeat(int k, double swing)
{
    const double placesInBeat[] = {0.0, swing / 2.0, swing, swing + (1.0 - swing) / 2.0};
    return k / 4 + placesInBeat[k % 4];
}

// Hit samples, each allowed one sample either way where a step falls exactly on a sample and the
// rounding of the position decides.
::testing::AssertionResult withinOneSample(const std::vector<long long>& actual,
                                           const std::vector<long long>& expected)
{
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = std::llabs(actual[i] - expected[i]) <= 1;
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "actual";
    for (const auto a : actual)
        failure << " " << a;
    failure << ", expected";
    for (const auto e : expected)
        failure << " " << e;
    return failure;
}

// Host sync following the chain 0, 1, where segment 0 lasts two bars (8 beats) and segment 1 one.
void followTwoEntrySongInSync(ClockRig& rig)
{
    rig.sync = true;
    rig.song = true;
    rig.songChain = {0, 1};
    rig.segments[0].bars = 2;
}
} // namespace

TEST(StepClock, StraightSwingFiresEveryStepSixThousandSamplesApart)
{
    ClockRig rig;
    rig.fillEveryStep(0, 0);
    rig.runInternal(2 * samplesPerBar + 1);

    const auto at = rig.samplesOf(0);
    ASSERT_EQ(at.size(), 33u);
    EXPECT_EQ(at[0], 0);
    for (size_t i = 1; i < at.size(); ++i)
    {
        // Summing bps per sample is not exact in binary: a single step may land one sample off.
        const auto gap = at[i] - at[i - 1];
        EXPECT_TRUE(gap >= 5999 && gap <= 6001) << "step " << i << " gap " << gap;
        EXPECT_LE(std::llabs(at[i] - static_cast<long long>(i) * 6000), 1) << "step " << i;
    }
    // The segment wraps by itself: step 0 comes back at exactly one bar.
    EXPECT_EQ(at[16], samplesPerBar);
    EXPECT_EQ(at[32], 2 * samplesPerBar);
}

TEST(StepClock, SwingPlacesTheSixteenthsWithinEachBeat)
{
    for (const double swing : {0.50, 0.54, 0.58, 0.63, 0.67, 0.71})
    {
        SCOPED_TRACE(swing);
        ClockRig rig;
        rig.swing = swing;
        rig.fillEveryStep(0, 5);
        rig.runInternal(samplesPerBar);

        const auto at = rig.samplesOf(5);
        ASSERT_EQ(at.size(), 16u);
        for (int k = 0; k < 16; ++k)
        {
            const double exact = stepBeat(k, swing) * samplesPerBeat;
            EXPECT_LE(std::fabs(static_cast<double>(at[static_cast<size_t>(k)]) - exact), 1.0 + 1e-6)
                << "step " << k;
        }
    }
}

TEST(StepClock, SwingTableExamples)
{
    struct Case
    {
        double swing;
        long long step1, step2, step3; // samples after the beat
    };
    // 0.58: 0.29, 0.58, 0.79 of a beat; 0.71: 0.355, 0.71, 0.855.
    for (const Case c : {Case{0.58, 6960, 13920, 18960}, Case{0.71, 8520, 17040, 20520}})
    {
        SCOPED_TRACE(c.swing);
        ClockRig rig;
        rig.swing = c.swing;
        rig.fillEveryStep(0, 0);
        rig.runInternal(2 * samplesPerBeat);
        const auto at = rig.samplesOf(0);
        ASSERT_EQ(at.size(), 8u);
        const long long expected[] = {0, c.step1, c.step2, c.step3};
        for (int k = 0; k < 8; ++k)
            EXPECT_LE(std::llabs(at[static_cast<size_t>(k)] - (k / 4) * samplesPerBeat - expected[k % 4]), 1)
                << "step " << k;
    }
}

TEST(StepClock, RunPlaysTheFirstStepOnTheFirstSampleInPadOrder)
{
    ClockRig rig;
    rig.segments[0].cell(7, 0) = 64;
    rig.segments[0].cell(3, 0) = 127;
    rig.segments[0].cell(3, 1) = 1;

    rig.runInternal(1);
    ASSERT_EQ(rig.hits.size(), 2u);
    EXPECT_EQ(rig.hits[0].sample, 0);
    EXPECT_EQ(rig.hits[0].slot, 3);
    EXPECT_EQ(rig.hits[0].velocity, 1.0f);
    EXPECT_EQ(rig.hits[1].slot, 7);
    EXPECT_EQ(rig.hits[1].velocity, 64.0f / 127.0f);
    EXPECT_EQ(rig.state().currentStep, 0);
    EXPECT_TRUE(rig.state().running);
}

TEST(StepClock, EmptySegmentStillAdvancesTheCurrentStep)
{
    ClockRig rig;
    rig.runInternal(6000 * 5 + 10);
    EXPECT_TRUE(rig.hits.empty());
    EXPECT_EQ(rig.state().currentStep, 5);
}

TEST(StepClock, StoppingSilencesOnceAndResetsTheClock)
{
    ClockRig rig;
    rig.song = true;
    rig.songChain = {0, 0};
    rig.fillEveryStep(0, 1);
    rig.runInternal(samplesPerBar + 7000); // into the second chain entry
    ASSERT_EQ(rig.state().chainIndex, 1);
    const auto hitsWhileRunning = rig.hits.size();

    rig.runInternal(50000, false);
    EXPECT_EQ(rig.voiceStops, 1);
    EXPECT_EQ(rig.hits.size(), hitsWhileRunning);
    EXPECT_FALSE(rig.state().running);
    EXPECT_EQ(rig.state().currentStep, -1);
    EXPECT_EQ(rig.state().beatPosition, 0.0);
    EXPECT_EQ(rig.state().lastBeat, -1.0);
    EXPECT_EQ(rig.state().chainIndex, 0);

    // RUN again: from beat 0 of the first entry.
    const auto restart = rig.now;
    rig.runInternal(1);
    ASSERT_EQ(rig.hits.back().sample, restart);
    EXPECT_EQ(rig.state().currentStep, 0);
}

TEST(StepClock, AClockThatNeverRanStopsNoVoices)
{
    ClockRig rig;
    rig.fillEveryStep(0, 0);
    rig.runInternal(1000, false);
    EXPECT_EQ(rig.voiceStops, 0);
    EXPECT_TRUE(rig.hits.empty());
    EXPECT_EQ(rig.state().currentStep, -1);
}

TEST(StepClock, ChangingTheSelectedSegmentSwitchesAtOnceKeepingThePosition)
{
    ClockRig rig;
    rig.fillEveryStep(0, 0);
    rig.fillEveryStep(4, 4);
    rig.runInternal(2 * samplesPerBeat + 100); // steps 0..8 of segment 0
    rig.selectedSegment = 4;
    rig.runInternal(samplesPerBeat);

    EXPECT_EQ(rig.samplesOf(0).size(), 9u);
    const auto fromFour = rig.samplesOf(4);
    ASSERT_EQ(fromFour.size(), 4u); // steps 9..12 of segment 4
    EXPECT_EQ(rig.state().currentStep, 12);
    EXPECT_LE(std::llabs(fromFour[0] - 9 * 6000), 1);
}

TEST(StepClock, LongerSegmentsPlayAllTheirBarsAndStepsBeyondStaySilent)
{
    ClockRig rig;
    rig.segments[0].bars = 2;
    rig.segments[0].cell(0, 16) = 90; // first step of bar 2
    rig.segments[0].cell(1, 40) = 90; // bar 3: stored, not played
    rig.runInternal(3 * samplesPerBar);

    EXPECT_EQ(rig.samplesOf(0), (std::vector<long long>{samplesPerBar}));
    EXPECT_TRUE(rig.samplesOf(1).empty());
}

TEST(StepClock, ABarCountOutsideOneToFourNeverReadsPastTheFourBarsOfCells)
{
    // The cell grid holds four bars per pad: read past it, pad 0's step 64 would be pad 1's
    // step 0, and pad 31's would lie beyond the grid.
    for (const int bars : {7, 5, 100})
    {
        ClockRig rig;
        rig.segments[0].bars = bars;
        rig.segments[0].cell(0, 0) = 90;
        rig.segments[0].cell(1, 0) = 90;
        rig.runInternal(5 * samplesPerBar);

        // Played as four bars: pad 0 at the start of each four-bar pass and nowhere else.
        EXPECT_TRUE(withinOneSample(rig.samplesOf(0), {0, 4 * samplesPerBar})) << bars;
        EXPECT_TRUE(withinOneSample(rig.samplesOf(1), {0, 4 * samplesPerBar})) << bars;
    }
    for (const int bars : {0, -3})
    {
        ClockRig rig;
        rig.segments[0].bars = bars;
        rig.segments[0].cell(0, 0) = 90;
        rig.runInternal(2 * samplesPerBar);
        EXPECT_TRUE(withinOneSample(rig.samplesOf(0), {0, samplesPerBar})) << bars; // one bar
    }
}

TEST(StepClock, SongChainAtTheInternalTempoPlaysEachEntryFromItsFirstStep)
{
    ClockRig rig;
    rig.song = true;
    rig.selectedSegment = 9; // ignored while the chain plays
    rig.songChain = {1, 2};
    rig.segments[1].cell(1, 0) = 100;
    rig.segments[2].bars = 2;
    rig.segments[2].cell(2, 0) = 100;
    rig.segments[2].cell(2, 16) = 100;
    rig.segments[9].cell(9, 0) = 100;

    rig.runInternal(4 * samplesPerBar + 1);
    EXPECT_TRUE(withinOneSample(rig.samplesOf(1), {0, 3 * samplesPerBar}));
    EXPECT_TRUE(withinOneSample(rig.samplesOf(2), {samplesPerBar, 2 * samplesPerBar}));
    EXPECT_TRUE(rig.samplesOf(9).empty());
    EXPECT_EQ(rig.state().chainIndex, 1);
}

// --- Host sync ----------------------------------------------------------------------------------

TEST(StepClockHostSync, FollowsThePlayHeadPositionAlignedToBeatZero)
{
    ClockRig rig;
    rig.sync = true;
    rig.swing = 0.58;
    rig.fillEveryStep(0, 0);
    // The host starts playing at PPQ 5.0: inside the second pass of the one-bar segment, at step 4.
    rig.runHost(5.0, 3 * samplesPerBeat, 512);

    const auto at = rig.samplesOf(0);
    ASSERT_EQ(at.size(), 12u);
    for (int i = 0; i < 12; ++i)
    {
        const int k = 4 + i;
        const double exact = (4.0 + stepBeat(k, 0.58) - 5.0) * samplesPerBeat;
        EXPECT_LE(std::fabs(static_cast<double>(at[static_cast<size_t>(i)]) - exact), 1.0) << "step " << k;
    }
    EXPECT_EQ(rig.state().currentStep, 15);
}

TEST(StepClockHostSync, EachStepFiresOnceWhateverTheBlockSize)
{
    // Blocks of 6000 samples start exactly on a step; the others cut anywhere. Each block's PPQ is
    // computed from its first sample, so a step lying exactly on a sample may move by one sample
    // with the rounding of that sum, but it never fires twice or goes missing.
    std::vector<long long> grid;
    for (long long k = 0; k < 4 * 16; ++k)
        grid.push_back(k * 6000);

    for (const int blockSize : {1, 37, 512, 6000})
    {
        SCOPED_TRACE(blockSize);
        ClockRig rig;
        rig.sync = true;
        rig.fillEveryStep(0, 0);
        rig.runHost(0.0, 4 * samplesPerBar, blockSize);
        EXPECT_TRUE(withinOneSample(rig.samplesOf(0), grid));
    }
}

TEST(StepClockHostSync, SameSwungHitsWhateverTheBlockSize)
{
    std::vector<std::vector<long long>> results;
    for (const int blockSize : {1, 37, 512})
    {
        ClockRig rig;
        rig.sync = true;
        rig.swing = 0.63;
        rig.fillEveryStep(0, 0);
        const auto eightBars = static_cast<long long>(32.0 / ClockRig::beatsPerSample(123.0));
        rig.runHost(0.0, eightBars, blockSize, 123.0);
        results.push_back(rig.samplesOf(0));
    }
    ASSERT_EQ(results[0].size(), 8u * 16u);
    for (size_t i = 1; i < results[0].size(); ++i)
        EXPECT_GT(results[0][i], results[0][i - 1]);
    EXPECT_TRUE(withinOneSample(results[1], results[0]));
    EXPECT_TRUE(withinOneSample(results[2], results[0]));
}

TEST(StepClockHostSync, LoopFromEightBackToZeroPlaysTheFirstStepOnceAndNothingTwice)
{
    ClockRig rig;
    rig.sync = true;
    rig.fillEveryStep(0, 0);
    rig.runHost(0.0, 2 * samplesPerBar, 480); // PPQ 0 up to just before 8
    ASSERT_EQ(rig.samplesOf(0).size(), 32u);

    const auto loopSample = rig.now;
    rig.runHost(0.0, 100, 100); // the host loops back to PPQ 0

    const auto at = rig.samplesOf(0);
    ASSERT_EQ(at.size(), 33u);
    EXPECT_EQ(at[32], loopSample);
    EXPECT_EQ(rig.state().currentStep, 0);
}

TEST(StepClockHostSync, LeapOfMoreThanABeatPlaysNoBurst)
{
    ClockRig rig;
    rig.sync = true;
    rig.fillEveryStep(0, 0);
    rig.runHost(0.0, samplesPerBeat, 256); // steps 0..3
    ASSERT_EQ(rig.samplesOf(0).size(), 4u);

    const auto leap = rig.now;
    rig.runHostBlock(2.6, 256); // skips steps 4..10 (PPQ 1.0 .. 2.5)
    EXPECT_EQ(rig.samplesOf(0).size(), 4u);

    rig.runHostBlock(2.6 + 256.0 / samplesPerBeat, 4000); // step 11 at PPQ 2.75
    const auto at = rig.samplesOf(0);
    ASSERT_EQ(at.size(), 5u);
    EXPECT_EQ(at[4], leap + static_cast<long long>(std::ceil((2.75 - 2.6) * samplesPerBeat)));
    EXPECT_EQ(rig.state().currentStep, 11);
}

TEST(StepClockHostSync, LeapOfUpToABeatCatchesUpInStepOrder)
{
    ClockRig rig;
    rig.sync = true;
    for (int k = 0; k < 16; ++k)
        rig.segments[0].cell(k, k) = 100; // step k plays pad k
    rig.runHostBlock(0.4, 64);            // step 2 at 0.5 not yet
    rig.runHostBlock(1.1, 64);            // steps 2, 3 and 4 (PPQ 0.5, 0.75, 1.0) all at once

    ASSERT_EQ(rig.hits.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rig.hits[static_cast<size_t>(i)].slot, 2 + i);
        EXPECT_EQ(rig.hits[static_cast<size_t>(i)].sample, 64);
    }
}

TEST(StepClockHostSync, PreRollPlaysTheSegmentWrappedBackFromBeatZero)
{
    ClockRig rig;
    rig.sync = true;
    rig.fillEveryStep(0, 0);
    rig.runHost(-1.0, samplesPerBeat + 2, 512);

    // PPQ -1 is step 12 of the pass that began at -4; step 0 follows at PPQ 0.
    EXPECT_TRUE(withinOneSample(rig.samplesOf(0), {0, 6000, 12000, 18000, 24000}));
    EXPECT_EQ(rig.state().currentStep, 0);
}

TEST(StepClockHostSync, StoppedHostFiresNothing)
{
    ClockRig rig;
    rig.sync = true;
    rig.fillEveryStep(0, 0);
    for (int block = 0; block < 100; ++block)
        rig.runHostBlock(block * 0.25, 512, false);
    EXPECT_TRUE(rig.hits.empty());
    EXPECT_EQ(rig.state().currentStep, -1);
    EXPECT_FALSE(rig.state().running);
    EXPECT_EQ(rig.voiceStops, 0);
}

TEST(StepClockHostSync, SongPositionComesFromTheHostPosition)
{
    // PPQ 9.5 lies 1.5 beats into segment 1 (9.5 modulo 12 = 9.5; 9.5 - 8 = 1.5): its step 6.
    ClockRig rig;
    followTwoEntrySongInSync(rig);
    rig.segments[0].cell(0, 6) = 100;
    rig.segments[1].cell(1, 6) = 100;

    rig.runHostBlock(9.5, 1);
    EXPECT_EQ(rig.state().playingSegment, 1);
    EXPECT_EQ(rig.state().chainIndex, 1);
    ASSERT_EQ(rig.hits.size(), 1u);
    EXPECT_EQ(rig.hits[0].slot, 1);
    EXPECT_EQ(rig.state().currentStep, 6);
    EXPECT_DOUBLE_EQ(rig.state().beatPosition, 1.5 + ClockRig::beatsPerSample(120.0));

    // Past the song's end it starts over: PPQ 12 + 9.5 is the same place.
    ClockRig again;
    followTwoEntrySongInSync(again);
    again.segments = rig.segments;
    again.runHostBlock(21.5, 1);
    EXPECT_EQ(again.state().playingSegment, 1);
    EXPECT_EQ(again.state().chainIndex, 1);
    EXPECT_EQ(again.samplesOf(1).size(), 1u);
}

TEST(StepClockHostSync, SongPlaysTheFirstStepOfEveryEntryAsTheHostMovesOn)
{
    // At 123 BPM the entry boundaries fall between samples: moving on to the next entry (and
    // round to the first) is continuous host motion, and each entry's first step plays.
    ClockRig rig;
    followTwoEntrySongInSync(rig);
    rig.segments[0].cell(0, 0) = 100;
    rig.segments[1].cell(1, 0) = 100;

    const double bps = ClockRig::beatsPerSample(123.0);
    const auto beats = [&](double ppq) { return static_cast<long long>(std::ceil(ppq / bps)); };
    rig.runHost(0.0, beats(24.0) + 10, 512, 123.0);

    EXPECT_TRUE(withinOneSample(rig.samplesOf(0), {0, beats(12.0), beats(24.0)}));
    EXPECT_TRUE(withinOneSample(rig.samplesOf(1), {beats(8.0), beats(20.0)}));
}

TEST(StepClockHostSync, SongInPreRollWaitsForBeatZero)
{
    ClockRig rig;
    rig.sync = true;
    rig.song = true;
    rig.segments[0].cell(0, 0) = 100;
    rig.runHost(-2.0, 3 * samplesPerBeat, 512);

    EXPECT_TRUE(withinOneSample(rig.samplesOf(0), {2 * samplesPerBeat}));
}

TEST(StepClockHostSync, APositionOrPaceThatIsNoNumberInRangeHoldsTheClock)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double bps = ClockRig::beatsPerSample(120.0);
    struct Case
    {
        double position;
        double bps;
    };
    const Case cases[] = {
        {nan, bps},     {inf, bps}, {-inf, bps}, {0x1p41, bps}, {-0x1p41, bps},
        {1.0e300, bps}, {1.2, nan}, {1.2, inf},  {1.2, -inf},   {nan, nan},
    };
    for (const bool song : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.position << " " << c.bps << " " << song);
            ClockRig rig;
            rig.sync = true;
            rig.song = song;
            rig.fillEveryStep(0, 0);
            rig.runHost(0.0, 28000, 512); // the next sample at beat 1.167
            const auto held = rig.state();
            const auto hitsBefore = rig.hits.size();

            for (int i = 0; i < 100; ++i)
                rig.advance(c.position, c.bps, true);
            EXPECT_EQ(rig.state().beatPosition, held.beatPosition);
            EXPECT_EQ(rig.state().lastBeat, held.lastBeat);
            EXPECT_EQ(rig.state().currentStep, held.currentStep);
            EXPECT_TRUE(rig.state().running);
            EXPECT_EQ(rig.hits.size(), hitsBefore);

            // A hit lands where the clock held: step 4.667 rounds to 5.
            rig.recordHit(31, 1.0f);
            EXPECT_EQ(rig.segments[0].cell(31, 5), 127);
            // And the clock goes on from a sane position as from a host's jump.
            rig.runHostBlock(2.0, 1);
            EXPECT_EQ(rig.state().currentStep, 8);
        }
}

// --- Recording ----------------------------------------------------------------------------------

TEST(StepClockRecording, StepIsNearestToTheNextSamplePosition)
{
    struct Case
    {
        double beatPosition;
        int bars;
        int step;
    };
    const Case cases[] = {
        {0.374, 1, 1},                  // 1.496: just past the step, stays on it
        {0.375, 1, 2},                  // 1.5: halfway rounds away from zero, onto the coming step
        {0.376, 1, 2},                  // up to half a step early lands on the coming step
        {3.9, 1, 0},                    // 15.6 -> 16 wraps to the segment's first step
        {3.9, 2, 16},                   // ... but not in a longer segment
        {7.9, 2, 0},   {-0.125, 1, 15}, // pre-roll: -0.5 rounds to -1 and wraps from the end
        {-0.5, 1, 14}, {-4.0, 1, 0},    {1001.26, 1, 5}, // host sync far into a song: 4005.04 -> 4005 mod 16
    };
    for (const auto& c : cases)
    {
        ClockRig rig;
        rig.segments[0].bars = c.bars;
        // A host standing still at the case's position (playing, tempo 0) leaves the next
        // sample's position exactly there.
        rig.sync = true;
        rig.advance(c.beatPosition, 0.0, true);
        ASSERT_EQ(rig.state().beatPosition, c.beatPosition);
        rig.recordHit(2, 1.0f);
        int found = -1;
        for (int step = 0; step < Segment::maxSteps; ++step)
            if (rig.segments[0].cell(2, step) != 0)
                found = step;
        EXPECT_EQ(found, c.step) << c.beatPosition << " " << c.bars;
    }
}

TEST(StepClockRecording, VelocityBecomesACellValueThatIsNeverZero)
{
    struct Case
    {
        float velocity;
        int value;
    };
    const Case cases[] = {
        {100.0f / 127.0f, 100},
        {1.0f, 127},
        {0.5f, 64},         // 63.5: ties to even
        {1.5f / 127.0f, 2}, // 1.5: ties to even
        {0.0f, 1},
        {0.003f, 1}, // a recorded hit is never empty
        {2.0f, 127},
    };
    for (const auto& c : cases)
    {
        ClockRig rig;
        rig.segments[0].cell(4, 0) = 33;
        rig.recordHit(4, c.velocity);
        EXPECT_EQ(rig.segments[0].cell(4, 0), c.value) << c.velocity; // replaces what was there
    }
}

TEST(StepClockRecording, StaysInsideTheCellsWhateverTheBarCount)
{
    ClockRig rig;
    rig.segments[0].bars = 7;
    rig.runInternal(5 * samplesPerBar + 12 * 6000); // 5 bars and 12 steps in
    rig.recordHit(31, 1.0f);

    int found = -1;
    for (int step = 0; step < Segment::maxSteps; ++step)
        if (rig.segments[0].cell(31, step) != 0)
            found = step;
    EXPECT_EQ(found, 16 + 12); // the second bar of the four that play
}

TEST(StepClockRecording, WritesIntoThePlayingSegment)
{
    ClockRig rig;
    rig.song = true;
    rig.songChain = {3};
    rig.runInternal(6000 * 2 + 5); // past step 2 of segment 3
    rig.recordHit(31, 0.5f);
    rig.recordHit(32, 0.5f); // no such pad
    rig.recordHit(-1, 0.5f);

    EXPECT_EQ(rig.segments[3].cell(31, 2), 64);
    int nonZero = 0;
    for (const auto& segment : rig.segments)
        for (const auto cell : segment.cells)
            nonZero += cell != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 1);
}
} // namespace ostravel
