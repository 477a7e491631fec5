/*
 * Checks the fine detail of steps and segments, such as chance, repeats, nudge and humanize, in
 * the edit history and in saved documents. The first test runs each command on its own instrument
 * and compares copies of the segment before it, after it, after undo and after redo. The second
 * sends detail through a save and a restore and compares both the segment and the bytes.
 */
#include <gtest/gtest.h>

#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"
#include "support/StepDetailOf.h"

namespace ostravel
{
namespace
{
constexpr int kSegment = 3;

// One command, the message its undo must give, and a check that it really took effect, without
// which a command that did nothing could pass the comparisons.
struct DetailEdit
{
    const char* undone; // the status line's words for its undo
    std::function<void(Sequences&)> apply;
    std::function<bool(const Segment&)> applied;
};
} // namespace

// Each command that changes a segment's detail is one edit: undone, the segment is as before in
// every cell; redone, as the command left it.
TEST(StepDetailEdit, EachDetailCommandIsOneEditOfTheHistory)
{
    // Pads count from 0 in the calls but from 1 in the message, so pad 2 is A3, while the segment
    // number is shown as it is. The second case passes detail together with a cell value of 0: an
    // empty cell keeps none, so the detail must read as plain.
    const DetailEdit edits[] = {
        {"Undone: step A3 of segment 3.",
         [](Sequences& s) { s.setStep(kSegment, 2, 4, 90, stepDetailOf(50, 3, -10)); },
         [](const Segment& g) { return g.cell(2, 4) == 90 && g.detail(2, 4) == stepDetailOf(50, 3, -10); }},
        {"Undone: step A1 of segment 3.",
         [](Sequences& s) { s.setStep(kSegment, 0, 0, 0, stepDetailOf(50, 3, 0)); },
         [](const Segment& g) { return g.cell(0, 0) == 0 && g.detail(0, 0).isPlain(); }},
        {"Undone: humanize of segment 3.", [](Sequences& s) { s.setHumanize(kSegment, 12, 40); },
         [](const Segment& g) { return g.humanize.milliseconds == 12 && g.humanize.percent == 40; }},
        {"Undone: seed of segment 3.", [](Sequences& s) { s.setSeed(kSegment, 77); },
         [](const Segment& g) { return g.humanize.seed == 77; }},
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.undone);
        StandaloneInstrument instrument;
        auto& sequences = instrument->sequences();
        sequences.setStep(kSegment, 0, 0, 100, stepDetailOf(75, 2, 5)); // a cell with detail to start from
        const auto before = sequences.copySegment(kSegment);
        // Counted after the preparing step, which is an edit of its own.
        const auto editCount = instrument->edits().undoableEdits();

        edit.apply(sequences);
        const auto after = sequences.copySegment(kSegment);
        EXPECT_TRUE(edit.applied(after));
        EXPECT_EQ(instrument->edits().undoableEdits(), editCount + 1);
        // This call performs the undo as well as giving the message, so the count above must be
        // read first and the comparison below must follow.
        EXPECT_EQ(instrument->edits().undoEdit().message(), edit.undone);
        EXPECT_TRUE(sequences.copySegment(kSegment) == before);
        instrument->edits().redoEdit();
        EXPECT_TRUE(sequences.copySegment(kSegment) == after);
    }
}

// A document with detail restores it exactly, and saves it back with the same bytes.
TEST(StepDetailEdit, ADocumentWithDetailRestoresItAndSavesTheSameBytes)
{
    StandaloneInstrument original;
    auto& sequences = original->sequences();
    sequences.setStep(kSegment, 2, 4, 90, stepDetailOf(50, 3, -10));
    // The last pad and step with detail at the ends of its ranges: chance 1, 4 repeats, nudge 25.
    sequences.setStep(kSegment, 31, 63, 127, stepDetailOf(1, 4, 25));
    sequences.setHumanize(kSegment, 20, 50);
    sequences.setSeed(kSegment, SegmentHumanize::highestSeed);
    const auto saved = StateTestKit::stateOf(*original);
    // Pins the written form: pad, step, chance, repeats, nudge. The cell values 90 and 127 are
    // absent because this attribute holds the detail alone.
    EXPECT_EQ(StateTestKit::documentOf(saved)->getStringAttribute("detail3"),
              "humanize=20,50 seed=999999999 cell=2:4:50:3:-10 cell=31:63:1:4:25");

    StandaloneInstrument restored;
    ASSERT_TRUE(StateTestKit::restore(*restored, saved));
    EXPECT_TRUE(restored->sequences().copySegment(kSegment) == sequences.copySegment(kSegment));
    EXPECT_EQ(StateTestKit::stateOf(*restored), saved);
}
} // namespace ostravel
