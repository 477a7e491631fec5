#include <gtest/gtest.h>

#include <functional>

#include "sequencer/BarCopy.h"
#include "sequencer/PadRowEdits.h"
#include "sequencer/SegmentDoubling.h"
#include "support/StepDetailOf.h"

namespace ostravel
{
namespace
{
struct ToolCase
{
    const char* what;
    std::function<void(Segment&)> apply;
    int step;    // where the hit on pad 2 lies afterwards, or -1 for none
    bool keeps;  // whether it still carries its detail there
    int cleared; // a step of pad 2 that holds neither hit nor detail afterwards
};
} // namespace

// The pattern tools move a hit's detail with it, copy it with it, and clear it with it: no
// detail is ever left under another step's hit or an empty cell.
TEST(StepDetailTools, EveryPatternToolKeepsEachHitsDetailWithIt)
{
    const auto detail = stepDetailOf(50, 3, -10);
    const ToolCase cases[] = {
        {"shifted later", [](Segment& s) { PadRowEdits::shift(s, 2, 1); }, 6, true, 5},
        {"shifted earlier", [](Segment& s) { PadRowEdits::shift(s, 2, -1); }, 4, true, 5},
        {"row cleared", [](Segment& s) { PadRowEdits::clear(s, 2); }, -1, false, 5},
        {"row filled",
         [](Segment& s) {
             PadRowEdits::fill(s, 2, {true, false});
         },
         4, false, 5},
        {"doubled", [](Segment& s) { doubleSegment(s); }, 16 + 5, true, 6},
        {"bar copied onto bar 2", [](Segment& s) { pasteBar(s, 1, copyBar(s, 0)); }, 16 + 5, true, 6},
        {"empty bar pasted over it", [](Segment& s) { pasteBar(s, 0, copyBar(s, 3)); }, -1, false, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Segment segment;
        segment.cell(2, 5) = 90;
        segment.detail(2, 5) = detail;
        c.apply(segment);
        if (c.step >= 0)
        {
            EXPECT_NE(segment.cell(2, c.step), 0);
            EXPECT_EQ(segment.detail(2, c.step) == detail, c.keeps);
        }
        EXPECT_EQ(segment.cell(2, c.cleared), 0);
        EXPECT_TRUE(segment.detail(2, c.cleared).isPlain());
    }
}
} // namespace ostravel
