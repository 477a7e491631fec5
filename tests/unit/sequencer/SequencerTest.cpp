#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sequencer/Sequencer.h"

namespace ostravel
{

namespace
{
// Counts what the clock sends out.
struct CountingOutput final : StepClockOutput
{
    int hits = 0;
    int stops = 0;
    void playStepHit(int, float, double) noexcept override { ++hits; }
    void stopAllVoices() noexcept override { ++stops; }
};

constexpr double bps120 = 120.0 / (48000.0 * 60.0);

// The samples at which the clock plays a hit.
struct TimedOutput final : StepClockOutput
{
    int now = 0;
    std::vector<int> hitSamples;
    void playStepHit(int, float, double) noexcept override { hitSamples.push_back(now); }
    void stopAllVoices() noexcept override {}
};
} // namespace

// The edits act on the segment they name, keep the grid's limits, and leave the others alone.
TEST(Sequencer, EditsActOnTheNamedSegmentWithinItsLimits)
{
    Sequencer sequencer;
    sequencer.toggleStep(7, 31, 63);
    EXPECT_EQ(sequencer.segment(7).cell(31, 63), 110);
    sequencer.toggleStep(7, 31, 63);
    EXPECT_EQ(sequencer.segment(7).cell(31, 63), 0);

    const struct
    {
        int slot, step;
    } outside[] = {{32, 0}, {-1, 0}, {0, 64}, {0, -1}};
    for (const auto& c : outside)
        sequencer.toggleStep(7, c.slot, c.step);
    sequencer.toggleStep(150, 0, 0); // a segment past the last is the last
    EXPECT_EQ(sequencer.segment(kHighestSegment).cell(0, 0), 110);
    for (int s = 0; s < kHighestSegment; ++s)
        for (const auto cell : sequencer.segment(s).cells)
            ASSERT_EQ(cell, 0) << "segment " << s;

    for (const auto& [asked, stored] : std::vector<std::pair<int, int>>{{0, 1}, {3, 3}, {9, 4}})
    {
        sequencer.setSegmentBars(4, asked);
        EXPECT_EQ(sequencer.segment(4).bars, stored) << asked;
    }
    EXPECT_EQ(sequencer.segment(5).bars, 1);

    sequencer.clearSegment(kHighestSegment);
    EXPECT_EQ(sequencer.segment(kHighestSegment).cell(0, 0), 0);
}

// The last step played is published once per change, and a new chain starts at its first entry.
TEST(Sequencer, PublishesTheStepPlayedAndRestartsANewChain)
{
    Sequencer sequencer;
    sequencer.beginBlock(false, true, 0, 0.5);
    std::vector<int> chain{5, 6};
    sequencer.swapSongChain(chain);
    EXPECT_EQ(chain, std::vector<int>{0}) << "the old chain comes back to the caller";
    Segment hit;
    hit.cell(2, 0) = 90;
    sequencer.replaceSegment(6, hit);

    CountingOutput output;
    EXPECT_EQ(sequencer.currentStep(), -1);
    for (int i = 0; i < 96000 + 10; ++i) // one bar of segment 5, then into segment 6
        sequencer.advance(sequencer.clockState().beatPosition, bps120, true, output);
    EXPECT_EQ(sequencer.clockState().playingSegment, 6);
    EXPECT_EQ(sequencer.currentStep(), 0);
    EXPECT_EQ(output.hits, 1);

    std::vector<int> next{9};
    sequencer.swapSongChain(next);
    EXPECT_EQ(sequencer.clockState().chainIndex, 0);
    sequencer.advance(sequencer.clockState().beatPosition, bps120, false, output);
    EXPECT_EQ(sequencer.currentStep(), -1);
    EXPECT_EQ(output.stops, 1);
}

// A live hit is written only while REC is on and the clock runs.
TEST(Sequencer, RecordsLiveHitsOnlyWithRecordOnAndTheClockRunning)
{
    Sequencer sequencer;
    sequencer.beginBlock(false, false, 3, 0.5);
    CountingOutput output;

    sequencer.setStepRecord(true);
    sequencer.recordLiveHit(4, 1.0f); // stopped
    sequencer.advance(0.0, bps120, true, output);
    sequencer.setStepRecord(false);
    sequencer.recordLiveHit(5, 1.0f); // REC off
    sequencer.setStepRecord(true);
    sequencer.recordLiveHit(6, 0.5f);

    EXPECT_EQ(sequencer.segment(3).cell(4, 0), 0);
    EXPECT_EQ(sequencer.segment(3).cell(5, 0), 0);
    EXPECT_EQ(sequencer.segment(3).cell(6, 0), 64);

    sequencer.setRunRequested(true);
    sequencer.stopTransport();
    EXPECT_FALSE(sequencer.runRequested());
    EXPECT_FALSE(sequencer.stepRecordOn());
}
// A segment written while the clock runs plays as written from the next sample on, also within a
// block and after the clock has read the step: a plain hit nudged early there plays early.
TEST(Sequencer, PlaysAStepAsWrittenAfterTheClockHasReadIt)
{
    for (const bool swapStore : {false, true})
    {
        Sequencer sequencer;
        Segment plain;
        plain.cell(0, 4) = 100; // on beat 1, sample 24000 at 120 BPM
        sequencer.replaceSegment(0, plain);
        sequencer.beginBlock(false, false, 0, 0.5);

        TimedOutput output;
        for (; output.now < 21600; ++output.now) // 0.9 beats: the step's window is near
            sequencer.advance(sequencer.clockState().beatPosition, bps120, true, output);

        Segment nudged = plain;
        nudged.detail(0, 4).nudge = -10; // 0.05 beats early: sample 22800
        if (swapStore)
        {
            auto store = std::make_unique<SegmentStore>();
            (*store)[0] = nudged;
            sequencer.swapSegments(store);
        }
        else
        {
            sequencer.replaceSegment(0, nudged);
        }
        for (; output.now < 26400; ++output.now)
            sequencer.advance(sequencer.clockState().beatPosition, bps120, true, output);

        ASSERT_EQ(output.hitSamples.size(), 1u) << swapStore;
        EXPECT_NEAR(output.hitSamples[0], 22800, 1) << swapStore;
    }
}
} // namespace ostravel
