#include <vector>

#include "processor/parameters/ParameterIds.h"
#include "support/EditorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
// The panel shows what is in effect in the processor, whichever way it got there, and a widget
// writes only into what it showed.
class EditorTruth : public EditorRig
{
protected:
    // A state like the processor's own but for the song chain.
    juce::MemoryBlock stateWithChain(const juce::String& chain)
    {
        Quarnel other;
        other.instrument().sequences().parseSongChain(chain);
        return StateTestKit::stateOf(other);
    }

    void pressReturn(juce::TextEditor& field)
    {
        EXPECT_TRUE(field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        MessagePump::dispatchPending();
    }
};
} // namespace

// A chain restored by the host while the panel is open replaces the song field's text at the
// next refresh, so Return in the field keeps the restored chain instead of writing the old one
// back; a chain being typed is left alone.
TEST_F(EditorTruth, TheSongFieldFollowsARestoredChainAndReturnKeepsIt)
{
    auto& field = PanelWidgets::songChainEditor(*editor);
    field.setText("1, 2", true);
    pressReturn(field);
    ASSERT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{1, 2}));

    ASSERT_TRUE(StateTestKit::restore(processor, stateWithChain("7, 8")));
    editor->timerCallback();
    EXPECT_EQ(field.getText(), "7, 8");
    pressReturn(field);
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{7, 8}));

    // The user is typing: the field keeps their text, and their Return is what counts.
    editor->addToDesktop(0);
    editor->setVisible(true);
    field.grabKeyboardFocus();
    MessagePump::dispatchPending();
    ASSERT_TRUE(field.hasKeyboardFocus(true));
    field.setText("4 4", true);
    ASSERT_TRUE(StateTestKit::restore(processor, stateWithChain("9")));
    editor->timerCallback();
    EXPECT_EQ(field.getText(), "4 4");
    pressReturn(field);
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{4, 4}));
    EXPECT_EQ(field.getText(), "4, 4");

    // The field kept the focus after that Return, but nobody is typing: a restore still shows,
    // and Return keeps the restored chain.
    ASSERT_TRUE(field.hasKeyboardFocus(true));
    ASSERT_TRUE(StateTestKit::restore(processor, stateWithChain("5, 6")));
    editor->timerCallback();
    EXPECT_EQ(field.getText(), "5, 6");
    pressReturn(field);
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{5, 6}));
}

// OPEN KIT and a host restore end the multi modes; the pad-mode box shows it.
TEST_F(EditorTruth, ThePadModeBoxShowsTheModeInEffect)
{
    auto& box = PanelWidgets::padModeBox(*editor);
    choose(box, 2);
    ASSERT_EQ(processor.instrument().panel().padMode(), PadPlayMode::multiPitch);

    ASSERT_TRUE(StateTestKit::restore(processor, StateTestKit::stateOf(processor)));
    ASSERT_EQ(processor.instrument().panel().padMode(), PadPlayMode::normal);
    editor->timerCallback();
    EXPECT_EQ(box.getSelectedId(), 1);
    EXPECT_EQ(box.getText(), "NORMAL");

    // A mode set another way is shown too.
    processor.instrument().panel().selectPadMode(2);
    editor->timerCallback();
    EXPECT_EQ(box.getText(), "MULTI LEVEL");
}

// The bars box, the step grid and CLEAR SEG write into the segment they showed at the last
// refresh, even when the host moves "pattern" before the click arrives; opening the panel
// writes nothing at all.
TEST_F(EditorTruth, EditsLandInTheSegmentTheViewShowed)
{
    closeEditor();
    restoreKit([](KitDocument& kit) { kit.segment(5).bars = 3; });
    owned.reset(processor.createEditorIfNeeded());
    editor = dynamic_cast<QuarnelEditor*>(owned.get());
    processor.instrument().parameters().setWithGesture(ParameterIds::pattern, 5.0f);
    MessagePump::dispatchPending();
    EXPECT_EQ(processor.instrument().sequences().copySegment(5).bars, 3)
        << "the panel opening wrote a bar count";
    EXPECT_EQ(processor.instrument().sequences().copySegment(0).bars, 1);

    editor->timerCallback(); // shows segment 5
    processor.instrument().parameters().setWithGesture(ParameterIds::pattern, 8.0f);
    choose(PanelWidgets::barsBox(*editor), 2);
    click(PanelWidgets::stepButtons(*editor)[3]);
    EXPECT_EQ(processor.instrument().sequences().copySegment(5).bars, 2);
    EXPECT_NE(processor.instrument().sequences().copySegment(5).cell(
                  processor.instrument().panel().selectedPad(), 3),
              0);
    click(PanelWidgets::clearSegButton(*editor));
    EXPECT_EQ(processor.instrument().sequences().copySegment(5).cell(
                  processor.instrument().panel().selectedPad(), 3),
              0);
    EXPECT_EQ(processor.instrument().sequences().copySegment(8).bars, 1);

    editor->timerCallback(); // now shows segment 8
    choose(PanelWidgets::barsBox(*editor), 4);
    EXPECT_EQ(processor.instrument().sequences().copySegment(8).bars, 4);
    EXPECT_EQ(processor.instrument().sequences().copySegment(5).bars, 2);
}

// The editor owns the window that shows hints, so REVERSE's hint appears over it.
TEST_F(EditorTruth, TheEditorShowsHints)
{
    auto& tips = PanelWidgets::tooltipWindow(*editor);
    EXPECT_EQ(tips.getParentComponent(), editor);
    EXPECT_EQ(tips.getTipFor(PanelWidgets::reverseButton(*editor)),
              "Reverse the selected pad on its next trigger");
}
} // namespace ostravel
