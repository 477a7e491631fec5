#include <algorithm>
#include <array>

#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"
#include "support/DesktopEditorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{
// What the panel's hand does to a parameter is one edit of the history, which Ctrl+Z takes back
// to the same bytes and Ctrl+Shift+Z makes again; what the host does stays out of it.
class EditorPanelGestures : public DesktopEditorRig
{
protected:
    using PadMember = ParameterIds::PadMember;

    bool undo() { return desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')); }
    bool redo()
    {
        return desktop->press(
            juce::KeyPress('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'Z'));
    }
    size_t edits() { return processor.instrument().edits().undoableEdits(); }
    juce::String status() { return processor.instrument().panel().statusText(); }

    // The selected pad's slider for `member`, and a point along its track (0 its left end).
    juce::Slider& padSlider(PadMember member)
    {
        constexpr std::array<PadMember, 6> order{PadMember::start, PadMember::end,  PadMember::loop,
                                                 PadMember::decay, PadMember::tune, PadMember::level};
        const auto at = std::find(order.begin(), order.end(), member) - order.begin();
        return PanelWidgets::padSliders(*editor)[static_cast<size_t>(at)];
    }
    static juce::Point<float> along(const juce::Slider& slider, float proportion)
    {
        const auto box = slider.getBounds().toFloat();
        return {box.getX() + 6.0f + (box.getWidth() - 60.0f - 12.0f) * proportion, box.getCentreY()};
    }
};

TEST_F(EditorPanelGestures, AKnobDragIsOneEditThatUndoAndRedoTakeBackAndMakeAgain)
{
    const auto id = padParameterId(2, PadMember::tune);
    desktop->clickOn(PanelWidgets::padButtons(*editor)[2]);
    editor->timerCallback();
    const float before = value(id);
    const auto bytesBefore = StateTestKit::stateOf(processor);
    const size_t editsBefore = edits();

    auto& knob = padSlider(PadMember::tune);
    desktop->drag(along(knob, 0.2f), along(knob, 0.8f));
    const float after = value(id);
    const auto bytesAfter = StateTestKit::stateOf(processor);
    ASSERT_NE(after, before) << "the drag moved A3's tune";
    EXPECT_EQ(edits(), editsBefore + 1) << "press to release is one edit";

    EXPECT_TRUE(undo());
    EXPECT_EQ(status(), "Undone: A3 tune.");
    EXPECT_EQ(value(id), before);
    EXPECT_EQ(StateTestKit::stateOf(processor), bytesBefore);
    EXPECT_EQ(knob.getValue(), static_cast<double>(before)) << "the knob follows";

    EXPECT_TRUE(redo());
    EXPECT_EQ(status(), "Redone: A3 tune.");
    EXPECT_EQ(value(id), after);
    EXPECT_EQ(StateTestKit::stateOf(processor), bytesAfter);
}

TEST_F(EditorPanelGestures, ADoubleClickResetIsOneEditAndTheHostsChangesAreNotRecorded)
{
    const auto id = padParameterId(0, PadMember::level);
    auto* parameter = processor.parameterState().getParameter(id);
    ASSERT_NE(parameter, nullptr);

    // The host moves the level as its automation does: the history does not hear of it.
    const size_t editsBefore = edits();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(0.25f);
    parameter->endChangeGesture();
    MessagePump::dispatchPending();
    EXPECT_EQ(edits(), editsBefore) << "a host change stays the host's";
    // So does a switch the host flips, and REVERSE, although their buttons follow with a click.
    for (const auto& switchId : {juce::String(ParameterIds::sync), padParameterId(0, PadMember::reverse)})
    {
        auto* flipped = processor.parameterState().getParameter(switchId);
        ASSERT_NE(flipped, nullptr);
        flipped->setValueNotifyingHost(flipped->getValue() < 0.5f ? 1.0f : 0.0f);
        MessagePump::dispatchPending();
        EXPECT_EQ(edits(), editsBefore) << switchId << " flipped by the host stays the host's";
    }
    const float hostValue = value(id);
    const auto bytesBefore = StateTestKit::stateOf(processor);

    // A double click away from where the level stands: the first click jumps there, the second
    // puts the default back; the whole is one edit.
    auto& knob = padSlider(PadMember::level);
    desktop->clickAt(along(knob, 0.9f));
    desktop->clickAt(along(knob, 0.9f));
    const float reset = value(id);
    EXPECT_EQ(reset, parameter->convertFrom0to1(parameter->getDefaultValue()));
    EXPECT_NE(reset, hostValue);
    EXPECT_EQ(edits(), editsBefore + 1);

    EXPECT_TRUE(undo());
    EXPECT_EQ(status(), "Undone: A1 level.");
    EXPECT_EQ(value(id), hostValue);
    EXPECT_EQ(StateTestKit::stateOf(processor), bytesBefore);
}

TEST_F(EditorPanelGestures, ReverseTheSwitchesAndTheOutputBoxAreEditsOfTheirOwn)
{
    const auto bytesBefore = StateTestKit::stateOf(processor);
    const size_t editsBefore = edits();
    desktop->clickOn(PanelWidgets::reverseButton(*editor));
    EXPECT_EQ(value(padParameterId(0, PadMember::reverse)), 1.0f);
    auto& outputs = PanelWidgets::outputBox(*editor);
    outputs.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(value(padParameterId(0, PadMember::out)), 3.0f);
    EXPECT_EQ(edits(), editsBefore + 2);

    EXPECT_TRUE(undo());
    EXPECT_EQ(status(), "Undone: A1 output.");
    EXPECT_TRUE(undo());
    EXPECT_EQ(status(), "Undone: A1 reverse.");
    EXPECT_EQ(StateTestKit::stateOf(processor), bytesBefore);

    // Each switch's click, by its own name.
    struct Switch
    {
        juce::Button* button;
        const char* id;
        const char* said;
    };
    const std::array<Switch, 4> switches{{
        {&PanelWidgets::hostToggle(*editor), ParameterIds::sync, "Undone: host sync switch."},
        {&PanelWidgets::filtersToggle(*editor), ParameterIds::filters, "Undone: output filters switch."},
        {&PanelWidgets::pairAllocToggle(*editor), ParameterIds::allocate,
         "Undone: paired dynamic allocation switch."},
        {&PanelWidgets::songToggle(*editor), ParameterIds::song, "Undone: song chain switch."},
    }};
    for (const auto& [button, id, said] : switches)
    {
        SCOPED_TRACE(id);
        const float was = value(id);
        const auto bytes = StateTestKit::stateOf(processor);
        desktop->clickOn(*button);
        EXPECT_NE(value(id), was);
        EXPECT_TRUE(undo());
        EXPECT_EQ(status(), said);
        EXPECT_EQ(value(id), was);
        EXPECT_EQ(StateTestKit::stateOf(processor), bytes);
    }
}
} // namespace ostravel
