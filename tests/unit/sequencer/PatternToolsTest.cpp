/*
 * Checks the edits made to a segment's grid as plain data: euclidean rhythms, changes to one pad's
 * row, doubling a segment and copying a bar. Patterns are written as strings of x and . in both
 * directions, withRow building a segment from one and row reading it back, so a failure prints two
 * rhythms that can be compared by eye. The strings say only whether a cell is set, so velocities
 * are checked separately. Cells past a segment's bars still hold values, and several tests put one
 * there to see that an edit leaves it alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "sequencer/BarCopy.h"
#include "sequencer/EuclideanRhythm.h"
#include "sequencer/PadRowEdits.h"
#include "sequencer/SegmentDoubling.h"

namespace ostravel
{
namespace
{
std::string written(const std::vector<bool>& pattern)
{
    std::string text;
    for (bool hit : pattern)
        text += hit ? 'x' : '.';
    return text;
}

// A pad's row over the steps that play, as x (a hit) and . (none).
std::string row(const Segment& segment, int slot)
{
    std::string text;
    for (int step = 0; step < segment.stepCount(); ++step)
        text += segment.cell(slot, step) != 0 ? 'x' : '.';
    return text;
}

// A segment of `bars` bars whose slot holds a hit wherever `pattern` has an x, at `velocity`.
Segment withRow(int bars, int slot, const std::string& pattern, uint8_t velocity = 90)
{
    Segment segment;
    segment.bars = bars;
    // A pattern may be shorter than the segment, and the steps after it stay empty: "x" gives a
    // single hit on step 0.
    for (size_t step = 0; step < pattern.size(); ++step)
        segment.cell(slot, static_cast<int>(step)) = pattern[step] == 'x' ? velocity : 0;
    return segment;
}
} // namespace

TEST(EuclideanRhythm, SpreadsTheHitsEvenlyFromTheFirstStepAndTurnsThem)
{
    // A positive rotation moves the hits later and wraps them round, a negative one moves them
    // earlier. Turning 8 steps by 9 is the same as turning them by 1, and 12 hits in 8 steps are
    // held to 8.
    const struct
    {
        int hits, steps, rotation;
        const char* rhythm;
    } cases[] = {
        {5, 16, 0, "x..x..x..x..x..."},  {3, 8, 0, "x..x..x."},
        {3, 8, 1, ".x..x..x"},           {3, 8, 2, "x.x..x.."},
        {3, 8, -1, "..x..x.x"},          {3, 8, 9, ".x..x..x"},
        {5, 8, 0, "x.xx.xx."},           {7, 16, 0, "x..x.x.x..x.x.x."},
        {9, 16, 0, "x.xx.x.x.xx.x.x."},  {11, 16, 0, "x.xx.xx.xx.xx.xx"},
        {13, 16, 0, "x.xxxx.xxxx.xxxx"}, {4, 16, 0, "x...x...x...x..."},
        {0, 8, 0, "........"},           {8, 8, 3, "xxxxxxxx"},
        {12, 8, 0, "xxxxxxxx"},          {1, 1, 0, "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(euclideanRhythm(c.hits, c.steps, c.rotation)), c.rhythm)
            << c.hits << "/" << c.steps << " turned by " << c.rotation;
    // Zero steps are allowed and give an empty pattern.
    EXPECT_TRUE(euclideanRhythm(3, 0).empty());

    // However many hits, the gaps between them differ by at most one step.
    for (int steps = 1; steps <= 32; ++steps)
        for (int hits = 1; hits <= steps; ++hits)
        {
            const auto rhythm = euclideanRhythm(hits, steps);
            std::vector<int> at;
            for (int s = 0; s < steps; ++s)
                if (rhythm[static_cast<size_t>(s)])
                    at.push_back(s);
            // Must stop the test when it fails, as at.front() below needs at least one hit.
            ASSERT_EQ(static_cast<int>(at.size()), hits);
            ASSERT_EQ(at.front(), 0);
            int shortest = steps, longest = 0;
            for (size_t i = 0; i < at.size(); ++i)
            {
                // The last gap runs round to the first hit of the next repeat. For 3 hits in 8
                // steps, at 0, 3 and 6, the gaps are 3, 3 and 0 + 8 - 6 = 2. A single hit has a
                // gap of all the steps.
                const int gap = (i + 1 < at.size() ? at[i + 1] : at.front() + steps) - at[i];
                shortest = std::min(shortest, gap);
                longest = std::max(longest, gap);
            }
            EXPECT_LE(longest - shortest, 1) << hits << "/" << steps;
        }
}

TEST(PadRowEdits, ShiftWrapsWithinTheSegmentsLength)
{
    // The two-bar rows show that a hit wraps at step 32, the segment's length, and not at the end
    // of a bar or of the grid.
    const struct
    {
        int bars;
        int direction;
        const char* before;
        const char* after;
    } cases[] = {
        {1, 1, "x..x..x..x..x..x", "xx..x..x..x..x.."},
        {1, -1, "x..x..x..x..x..x", "..x..x..x..x..xx"},
        {2, 1, "x..............................x", "xx.............................."},
        {2, -1, "x..............................x", "..............................xx"},
    };
    for (const auto& c : cases)
    {
        auto segment = withRow(c.bars, 4, c.before);
        segment.cell(4, 40) = 70; // past the length: left alone
        segment.cell(5, 0) = 60;  // another pad: left alone
        PadRowEdits::shift(segment, 4, c.direction);
        EXPECT_EQ(row(segment, 4), c.after) << c.before << " by " << c.direction;
        EXPECT_EQ(segment.cell(4, 40), 70);
        EXPECT_EQ(segment.cell(5, 0), 60);
    }

    // The velocities travel with their hits, and a step each way is the row again.
    auto segment = withRow(1, 2, "x...x...........");
    // Differs from the 90 on step 0, so hits that moved without their velocities would show.
    segment.cell(2, 4) = 33;
    const auto before = segment;
    PadRowEdits::shift(segment, 2, 1);
    EXPECT_EQ(segment.cell(2, 1), 90);
    EXPECT_EQ(segment.cell(2, 5), 33);
    PadRowEdits::shift(segment, 2, -1);
    EXPECT_EQ(segment, before);
}

TEST(PadRowEdits, FillRepeatsThePatternAtTheRowsVelocityAndClearEmptiesTheRow)
{
    auto segment = withRow(2, 6, "......x.........", 77);
    segment.cell(6, 50) = 20; // past the two bars
    // The eight-step pattern is repeated four times over the 32 steps. The old hit on step 6 falls
    // on a rest and has to go, but its velocity of 77 is used for the new hits.
    PadRowEdits::fill(segment, 6, euclideanRhythm(3, 8, 1));
    EXPECT_EQ(row(segment, 6), ".x..x..x.x..x..x.x..x..x.x..x..x");
    for (int step = 0; step < segment.stepCount(); ++step)
        EXPECT_EQ(segment.cell(6, step), row(segment, 6)[static_cast<size_t>(step)] == 'x' ? 77 : 0) << step;
    EXPECT_EQ(segment.cell(6, 50), 20);

    // An empty row has no velocity to take over, so the fill uses its default.
    Segment empty;
    PadRowEdits::fill(empty, 0, euclideanRhythm(5, 16));
    EXPECT_EQ(row(empty, 0), "x..x..x..x..x...");
    EXPECT_EQ(empty.cell(0, 0), PadRowEdits::fillVelocity);

    PadRowEdits::clear(segment, 6);
    EXPECT_EQ(row(segment, 6), std::string(32, '.'));
    EXPECT_EQ(segment.cell(6, 50), 20);
}

TEST(SegmentDoubling, RepeatsTheBarsUpToFour)
{
    auto one = withRow(1, 3, "x...x...x...x..x");
    // A second pad, on the bar's last step: its copy belongs on 15 + 16 = 31, which shows that
    // other rows are doubled too.
    one.cell(30, 15) = 12;
    ASSERT_TRUE(doubleSegment(one));
    EXPECT_EQ(one.bars, 2);
    EXPECT_EQ(row(one, 3), "x...x...x...x..xx...x...x...x..x");
    EXPECT_EQ(one.cell(30, 31), 12);

    // The second doubling copies both bars, from two to the limit of four.
    ASSERT_TRUE(doubleSegment(one));
    EXPECT_EQ(one.bars, 4);
    EXPECT_EQ(row(one, 3), "x...x...x...x..xx...x...x...x..xx...x...x...x..xx...x...x...x..x");

    // Three bars would become six and four would become eight. Either is refused as a whole,
    // leaving the segment as it was, not filled up to four.
    for (int bars : {3, 4})
    {
        auto segment = withRow(bars, 0, "x");
        const auto before = segment;
        EXPECT_FALSE(doubleSegment(segment)) << bars;
        EXPECT_EQ(segment, before);
    }
}

TEST(BarCopy, PastesEveryPadsBarAndKeepsTheLength)
{
    Segment source;
    source.bars = 2;
    // Each pad gets its own velocity, and its step moves along with the slot, so swapped rows or
    // steps would show: slot 17 has velocity 18 on the second step of bar 2.
    for (int slot = 0; slot < kSlotCount; ++slot)
        source.cell(slot, kStepsPerBar + (slot % kStepsPerBar)) = static_cast<uint8_t>(slot + 1);
    // Bars are counted from 0, so this is the second one.
    const auto copy = copyBar(source, 1);

    Segment target;
    target.bars = 4;
    target.cell(0, 2 * kStepsPerBar + 7) = 99; // replaced: the bar is pasted whole
    target.cell(0, 0) = 55;                    // another bar: left alone
    pasteBar(target, 2, copy);
    EXPECT_EQ(target.bars, 4);
    EXPECT_EQ(target.cell(0, 0), 55);
    EXPECT_EQ(copyBar(target, 2), copy);
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < kStepsPerBar; ++step)
            EXPECT_EQ(target.cell(slot, 2 * kStepsPerBar + step), source.cell(slot, kStepsPerBar + step));
    // Pad 0's only hit in the copied bar is on its first step, so the 99 must be overwritten by an
    // empty cell: pasting does not merge.
    EXPECT_EQ(target.cell(0, 2 * kStepsPerBar + 7), 0);
}
} // namespace ostravel
