#include <string>

#include "processor/parameters/ParameterIds.h"
#include "support/DesktopEditorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
// A pad's row over a segment's steps that play, x for a hit.
std::string row(const Segment& segment, int slot)
{
    std::string text;
    for (int step = 0; step < segment.stepCount(); ++step)
        text += segment.cell(slot, step) != 0 ? 'x' : '.';
    return text;
}
} // namespace

// The pattern tools as a user reaches them: right-clicks on the segment box, the BAR box and the
// step grid open their menus, Ctrl+C and Ctrl+V copy and paste; each command is one edit that
// Ctrl+Z takes back to the same bytes.
class EditorPatternTools : public DesktopEditorRig
{
protected:
    Segment segment(int index) { return processor.instrument().sequences().copySegment(index); }

    void showSegment(int index)
    {
        set(ParameterIds::pattern, static_cast<float>(index));
        MessagePump::dispatchPending();
        editor->timerCallback();
    }

    // A right-click on `widget` opens a menu.
    void expectMenuOn(juce::Component& widget)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        desktop->clickOn(widget, juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE(dismissShownMenu()) << "no menu on a right-click of " << widget.getComponentID();
    }

    bool undo() { return desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')); }

    // The widgets whose right-click opens the pattern tools: the segment box, the BAR box, and
    // a step of the grid (a step that plays no hit offers only the row tools).
    juce::ComboBox& segmentBox() { return PanelWidgets::segmentBox(*editor); }
    juce::ComboBox& barBox() { return PanelWidgets::barPageBox(*editor); }
    juce::Button& stepButton(int k) { return PanelWidgets::stepButtons(*editor)[static_cast<size_t>(k)]; }
};

TEST_F(EditorPatternTools, SegmentsAreCopiedPastedAndDuplicated)
{
    expectMenuOn(PanelWidgets::segmentBox(*editor));
    const auto demo = segment(0);

    EXPECT_TRUE(desktop->press(juce::KeyPress('c', juce::ModifierKeys::ctrlModifier, 'c')));
    showSegment(4);
    expectOneEdit("Ctrl+V",
                  [this] { desktop->press(juce::KeyPress('v', juce::ModifierKeys::ctrlModifier, 'v')); });
    EXPECT_EQ(segment(4), demo) << "every cell and the bar count";

    // Segment 4 now holds the beat: its duplicate goes to 5, the next empty one; from segment 0,
    // to segment 1.
    expectOneEdit("duplicate 4", [this]
                  { ASSERT_TRUE(pickFromMenuOf(segmentBox(), "Duplicate to the next empty segment")); });
    EXPECT_EQ(segment(5), demo);
    showSegment(0);
    expectOneEdit("duplicate 0", [this]
                  { ASSERT_TRUE(pickFromMenuOf(segmentBox(), "Duplicate to the next empty segment")); });
    EXPECT_EQ(segment(1), demo);

    // Paste from the menu into another segment.
    showSegment(7);
    expectOneEdit("menu paste", [this] { ASSERT_TRUE(pickFromMenuOf(segmentBox(), "Paste into SEG 07")); });
    EXPECT_EQ(segment(7), demo);
}

TEST_F(EditorPatternTools, BarsAreCopiedPastedAndTheSegmentDoubled)
{
    expectMenuOn(PanelWidgets::barPageBox(*editor));
    const auto demo = segment(0);
    EXPECT_FALSE(pickFromMenuOf(barBox(), "Paste into bar 1")) << "nothing copied yet";

    expectOneEdit("double",
                  [this] { ASSERT_TRUE(pickFromMenuOf(barBox(), "Double the segment (bars repeated)")); });
    ASSERT_EQ(segment(0).bars, 2);
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < 16; ++step)
            EXPECT_EQ(segment(0).cell(slot, 16 + step), demo.cell(slot, step));
    editor->timerCallback();
    EXPECT_TRUE(PanelWidgets::barPageBox(*editor).isItemEnabled(2));

    // Bar 1 of segment 0 pasted into bar 2 of another segment, an empty one of two bars.
    restoreKit([](KitDocument& kit) { kit.segment(3).bars = 2; });
    showSegment(0);
    ASSERT_TRUE(pickFromMenuOf(barBox(), "Copy bar 1"));
    showSegment(3);
    ASSERT_TRUE(pickFromListOf(barBox(), "BAR 2"));
    expectOneEdit("paste bar", [this] { ASSERT_TRUE(pickFromMenuOf(barBox(), "Paste into bar 2")); });
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int step = 0; step < 16; ++step)
        {
            EXPECT_EQ(segment(3).cell(slot, 16 + step), demo.cell(slot, step));
            EXPECT_EQ(segment(3).cell(slot, step), 0);
        }
}

TEST_F(EditorPatternTools, APadsRowIsClearedShiftedAndFilled)
{
    expectMenuOn(PanelWidgets::stepButtons(*editor)[5]);
    processor.instrument().panel().selectPad(2); // the closed hat: x.x.x.x.x.x.x.x.
    editor->timerCallback();
    ASSERT_EQ(row(segment(0), 2), "x.x.x.x.x.x.x.x.");
    processor.instrument().panel().selectPad(0); // the kick: x.....x.x.....x.
    editor->timerCallback();

    const struct
    {
        const char* item;
        const char* row;
    } cases[] = {
        {"Shift row A1 a step later", ".x.....x.x.....x"},
        {"Shift row A1 a step earlier", ".....x.x.....x.x"},
        {"Clear row A1", "................"},
        {"5/16", "x..x..x..x..x..."},
        {"3/8 turned 1 later", ".x..x..x.x..x..x"},
        {"13/16 turned 15 later", ".xxxx.xxxx.xxxxx"},
    };
    for (const auto& c : cases)
    {
        expectOneEdit(c.item, [this, &c] { ASSERT_TRUE(pickFromMenuOf(stepButton(5), c.item)); });
        EXPECT_EQ(row(segment(0), 0), c.row) << c.item;
        EXPECT_TRUE(undo());
    }
    EXPECT_EQ(row(segment(0), 0), "x.....x.x.....x.");

    // A fill keeps the row's own velocity: the kick's 120.
    ASSERT_TRUE(pickFromMenuOf(stepButton(5), "3/8"));
    EXPECT_EQ(segment(0).cell(0, 3), 120);
    // Every offered rhythm, with each of its rotations.
    int offered = 0;
    const auto menu = editor->rowMenu();
    for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
        offered += items.getItem().subMenu == nullptr && items.getItem().text.contains("/");
    EXPECT_EQ(offered, 8 + 8 + 16 * 5);
}
} // namespace ostravel
