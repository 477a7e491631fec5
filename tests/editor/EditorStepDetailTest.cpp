#include "editor/StepButton.h"
#include "processor/parameters/ParameterIds.h"
#include "support/DesktopEditorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
// One step button's pixels as the window shows them now.
juce::Image pixelsOf(juce::Component& editor, const juce::Component& widget)
{
    return editor.createComponentSnapshot(widget.getBounds(), true, 1.0f);
}
} // namespace

// The step detail as a user reaches it on the step grid (the kick's row of the demo rhythm:
// x.....x.x.....x. at 120): a vertical drag on a lit step sets its velocity, a right-click offers
// its velocity, chance, repeats and nudge, and the segment box offers humanize and a reroll.
// Each is one edit that Ctrl+Z takes back to the same bytes.
class EditorStepDetail : public DesktopEditorRig
{
protected:
    Segment segment(int index) { return processor.instrument().sequences().copySegment(index); }
    juce::Button& stepButton(int k) { return PanelWidgets::stepButtons(*editor)[static_cast<size_t>(k)]; }

    bool undo() { return desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')); }
};

// Up louder, a velocity per unit, never below 1 nor above 127; the step stays lit (a drag is no
// click) and a softer hit fills less of its button.
TEST_F(EditorStepDetail, AVerticalDragOnALitStepSetsItsVelocity)
{
    editor->timerCallback();
    const auto state = StateTestKit::stateOf(processor);
    const auto before6 = pixelsOf(*editor, stepButton(6));
    const auto before8 = pixelsOf(*editor, stepButton(8));
    const struct
    {
        int step;
        float rise; // design units up
        int velocity;
    } drags[] = {
        {0, 5.0f, 125},
        {6, -40.0f, 80},
        {8, 30.0f, 127},
        {14, -300.0f, 1},
    };
    for (const auto& d : drags)
    {
        const auto from = stepButton(d.step).getBounds().getCentre().toFloat();
        expectOneEdit("step " + juce::String(d.step + 1),
                      [&] { desktop->drag(from, from - juce::Point<float>(0.0f, d.rise)); });
        editor->timerCallback();
        EXPECT_EQ(segment(0).cell(0, d.step), d.velocity) << "step " << d.step + 1;
        EXPECT_TRUE(stepButton(d.step).getToggleState());
    }
    EXPECT_FALSE(samePixels(pixelsOf(*editor, stepButton(6)), before6)) << "80 fills less than 120";
    EXPECT_TRUE(samePixels(pixelsOf(*editor, stepButton(8)), before8)) << "127 fills it as 120 does";

    for (size_t i = 0; i < std::size(drags); ++i)
        EXPECT_TRUE(undo());
    EXPECT_EQ(StateTestKit::stateOf(processor), state);
    editor->timerCallback();
    EXPECT_TRUE(samePixels(pixelsOf(*editor, stepButton(6)), before6));
}

// A right-click on a step opens its menu; each choice is one edit of the step, a step with detail
// shows a mark, and clearing the detail takes the mark away.
TEST_F(EditorStepDetail, AStepsMenuSetsItsDetailAndTheStepIsMarked)
{
    editor->timerCallback();
    juce::PopupMenu::dismissAllActiveMenus();
    desktop->clickOn(stepButton(8), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(dismissShownMenu()) << "no menu on a right-click of a step";
    EXPECT_TRUE(stepButton(8).getToggleState()) << "a right-click toggles nothing";

    const auto plain = pixelsOf(*editor, stepButton(6));
    const struct
    {
        const char* item;
        int velocity, chance, repeats, nudge;
    } cases[] = {
        {"Velocity 50", 50, 100, 1, 0},
        {"Velocity 127", 127, 100, 1, 0},
        {"Chance 25 %", 120, 25, 1, 0},
        {"Chance 12 %", 120, 12, 1, 0},
        {"Repeats 3", 120, 100, 3, 0},
        {"Repeats 4", 120, 100, 4, 0},
        {"Nudge 5 ticks earlier", 120, 100, 1, -5},
        {"Nudge 5 ticks later", 120, 100, 1, 5},
    };
    for (const auto& c : cases)
    {
        expectOneEdit(c.item, [&] { ASSERT_TRUE(pickFromMenuOf(stepButton(6), c.item)); });
        const auto s = segment(0);
        EXPECT_EQ(s.cell(0, 6), c.velocity) << c.item;
        EXPECT_EQ(s.detail(0, 6).chance, c.chance) << c.item;
        EXPECT_EQ(s.detail(0, 6).repeats, c.repeats) << c.item;
        EXPECT_EQ(s.detail(0, 6).nudge, c.nudge) << c.item;
        editor->timerCallback();
        // A softer hit fills less of the step; detail adds the mark.
        const bool looksPlain = c.velocity >= 110 && c.chance == 100 && c.repeats == 1 && c.nudge == 0;
        EXPECT_EQ(samePixels(pixelsOf(*editor, stepButton(6)), plain), looksPlain) << c.item;
        EXPECT_TRUE(undo());
    }

    // Detail piles up on one step and is cleared at once; the nudge goes back to 0 alone.
    ASSERT_TRUE(pickFromMenuOf(stepButton(6), "Chance 50 %"));
    ASSERT_TRUE(pickFromMenuOf(stepButton(6), "Nudge 5 ticks later"));
    ASSERT_TRUE(pickFromMenuOf(stepButton(6), "Nudge 5 ticks later"));
    EXPECT_EQ(segment(0).detail(0, 6).nudge, 10);
    expectOneEdit("back to 0",
                  [&] { ASSERT_TRUE(pickFromMenuOf(stepButton(6), "Nudge back to 0 (now 10)")); });
    EXPECT_EQ(segment(0).detail(0, 6), (StepDetail{50, 1, 0}));
    expectOneEdit("cleared", [&] { ASSERT_TRUE(pickFromMenuOf(stepButton(6), "Clear the step's detail")); });
    EXPECT_TRUE(segment(0).detail(0, 6).isPlain());
    EXPECT_EQ(segment(0).cell(0, 6), 120);
    editor->timerCallback();
    EXPECT_TRUE(samePixels(pixelsOf(*editor, stepButton(6)), plain)) << "no mark without detail";
    ASSERT_TRUE(pickFromMenuOf(stepButton(6), "Repeats 2"));
    editor->timerCallback();
    const auto marked = pixelsOf(*editor, stepButton(6));
    // The mark: a dot in the step's top right corner, darker than the lit face around it.
    const auto at = juce::Point<int>(marked.getWidth() - 6, 6);
    EXPECT_LT(marked.getPixelAt(at.x, at.y).getBrightness(),
              plain.getPixelAt(at.x, at.y).getBrightness() - 0.2f);
    EXPECT_TRUE(undo());
    EXPECT_FALSE(pickFromMenuOf(stepButton(6), "Clear the step's detail")) << "nothing to clear";

    // An unlit step offers no detail, only the row tools.
    EXPECT_FALSE(pickFromMenuOf(stepButton(1), "Chance 50 %"));
    EXPECT_TRUE(pickFromMenuOf(stepButton(1), "Clear row A1"));
}

// The segment box's menu sets the segment's humanize and rerolls its seed, each one edit.
TEST_F(EditorStepDetail, TheSegmentBoxSetsHumanizeAndRerolls)
{
    editor->timerCallback();
    const struct
    {
        const char* item;
        int milliseconds, percent;
    } cases[] = {
        {"Humanize 5 ms, 10 %", 5, 10}, {"Humanize 10 ms, 20 %", 10, 20}, {"Humanize 20 ms, 50 %", 20, 50}};
    for (const auto& c : cases)
    {
        expectOneEdit(c.item,
                      [&] { ASSERT_TRUE(pickFromMenuOf(PanelWidgets::segmentBox(*editor), c.item)); });
        EXPECT_EQ(segment(0).humanize, (SegmentHumanize{c.milliseconds, c.percent, 0})) << c.item;
        EXPECT_TRUE(undo());
    }
    ASSERT_TRUE(pickFromMenuOf(PanelWidgets::segmentBox(*editor), "Humanize 10 ms, 20 %"));
    expectOneEdit("off",
                  [&] { ASSERT_TRUE(pickFromMenuOf(PanelWidgets::segmentBox(*editor), "Humanize off")); });
    EXPECT_TRUE(segment(0).humanize.isPlain());
    EXPECT_TRUE(undo());

    expectOneEdit(
        "reroll",
        [&] { ASSERT_TRUE(pickFromMenuOf(PanelWidgets::segmentBox(*editor), "Reroll SEG 00 (seed 0)")); });
    EXPECT_EQ(segment(0).humanize, (SegmentHumanize{10, 20, 1}));
    ASSERT_TRUE(pickFromMenuOf(PanelWidgets::segmentBox(*editor), "Reroll SEG 00 (seed 1)"));
    EXPECT_EQ(segment(0).humanize.seed, 2) << "each reroll another seed";
}
} // namespace ostravel
