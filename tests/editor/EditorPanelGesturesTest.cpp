#include <algorithm>
#include <array>
#include <cstdlib>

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

    // `ticks` ticks of the wheel at `at` (up, or down when `ticks` is below zero), `apart`
    // milliseconds from each other from `first`; the time of the last.
    juce::int64 scroll(juce::Point<float> at, int ticks, juce::int64 first, int apart)
    {
        const float notch = ticks < 0 ? -1.0f : 1.0f;
        ticks = std::abs(ticks);
        for (int tick = 0; tick < ticks; ++tick)
            desktop->wheelAt(at, notch, first + tick * apart);
        return first + (ticks - 1) * apart;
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
    ASSERT_TRUE(pickFromListOf(PanelWidgets::outputBox(*editor), "Output 3"));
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

// A choice picked in the swing box's or the segment box's list is one edit, named as the host
// names the parameter; undo puts back the value the box had when the choice was made, which the
// host may have set while the list was open.
TEST_F(EditorPanelGestures, AChoiceInTheSwingOrSegmentBoxIsOneEdit)
{
    struct Choice
    {
        juce::ComboBox* box;
        const char* id;
        float hostValue; // set while the list is open
        const char* item;
        float chosen;
        const char* said;
    };
    const std::array<Choice, 2> choices{{
        {&PanelWidgets::swingBox(*editor), ParameterIds::swing, 1.0f, "67%", 4.0f, "Undone: swing."},
        {&PanelWidgets::segmentBox(*editor), ParameterIds::pattern, 5.0f, "SEG 03", 3.0f, "Undone: segment."},
    }};
    for (const auto& [box, id, hostValue, item, chosen, said] : choices)
    {
        SCOPED_TRACE(id);
        const size_t editsBefore = edits();
        desktop->clickOn(*box);
        ASSERT_TRUE(OpenMenu::isOpen());
        set(id, hostValue);
        MessagePump::dispatchPending();
        const auto shownByHost = box->getText();
        const auto bytes = StateTestKit::stateOf(processor);
        ASSERT_TRUE(OpenMenu::pick(item));
        EXPECT_EQ(value(id), chosen);
        EXPECT_EQ(box->getText(), item);
        const auto bytesChosen = StateTestKit::stateOf(processor);
        EXPECT_EQ(edits(), editsBefore + 1) << "the host's change is no edit, the choice one";

        EXPECT_TRUE(undo());
        EXPECT_EQ(status(), said);
        EXPECT_EQ(value(id), hostValue);
        EXPECT_EQ(box->getText(), shownByHost) << "the box follows";
        EXPECT_EQ(StateTestKit::stateOf(processor), bytes);
        EXPECT_TRUE(redo());
        EXPECT_EQ(value(id), chosen);
        EXPECT_EQ(StateTestKit::stateOf(processor), bytesChosen);
    }

    // The segment chosen is the one the panel shows and edits: its menu names it, and a click on
    // the step grid sets a step of it.
    editor->timerCallback();
    auto& segments = PanelWidgets::segmentBox(*editor);
    desktop->clickOn(segments, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(OpenMenu::shownItems().contains("Copy SEG 03"));
    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::dispatchPending();
    const int slot = processor.instrument().panel().selectedPad();
    const int was = processor.instrument().sequences().copySegment(3).cell(slot, 1);
    desktop->clickOn(PanelWidgets::stepButtons(*editor)[1]);
    EXPECT_NE(processor.instrument().sequences().copySegment(3).cell(slot, 1), was);
}

// The host's changes to the boxes' parameters, and a restore, move the boxes and make no edit,
// also while a list is open or a scroll goes on.
TEST_F(EditorPanelGestures, TheHostAndARestoreMakeNoEdit)
{
    const auto saved = StateTestKit::stateOf(processor);
    const size_t editsBefore = edits();
    for (const auto& [id, plain] : {std::pair<const char*, float>{ParameterIds::swing, 5.0f},
                                    std::pair<const char*, float>{ParameterIds::pattern, 20.0f}})
    {
        auto* parameter = processor.parameterState().getParameter(id);
        ASSERT_NE(parameter, nullptr);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
        parameter->endChangeGesture();
    }
    MessagePump::dispatchPending();
    EXPECT_EQ(PanelWidgets::swingBox(*editor).getText(), "71%");
    EXPECT_EQ(PanelWidgets::segmentBox(*editor).getText(), "SEG 20");
    EXPECT_EQ(edits(), editsBefore);

    // A restore while the list is open is no edit; the choice made after it is one, which undo
    // takes back to the restored value.
    auto& swing = PanelWidgets::swingBox(*editor);
    const auto restore = [&]
    {
        processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        MessagePump::dispatchPending();
    };
    desktop->clickOn(swing);
    ASSERT_TRUE(OpenMenu::isOpen());
    restore();
    EXPECT_EQ(swing.getText(), "58%");
    EXPECT_EQ(PanelWidgets::segmentBox(*editor).getText(), "SEG 00");
    EXPECT_EQ(edits(), 0u);
    ASSERT_TRUE(OpenMenu::pick("50%"));
    EXPECT_EQ(edits(), 1u);
    EXPECT_TRUE(undo());
    EXPECT_EQ(swing.getText(), "58%");
    EXPECT_EQ(StateTestKit::stateOf(processor), saved);

    // A restore in the middle of a scroll empties the history, and the ticks after it, however
    // soon, are an edit of their own, taken back to the restored value.
    const auto at = along(PanelWidgets::masterSlider(*editor), 0.5f);
    const auto time = juce::Time::currentTimeMillis();
    desktop->wheelAt(at, 1.0f, time);
    desktop->wheelAt(at, 1.0f, time + 50);
    EXPECT_EQ(edits(), 1u);
    restore();
    EXPECT_EQ(edits(), 0u) << "a restore empties the history and adds nothing to it";
    desktop->wheelAt(at, 1.0f, time + 100);
    desktop->wheelAt(at, 1.0f, time + 150);
    EXPECT_EQ(edits(), 1u);
    EXPECT_TRUE(undo());
    EXPECT_EQ(StateTestKit::stateOf(processor), saved);
}

// Ticks of the wheel on a knob or a fader, each soon after the one before, are one edit that
// undo takes back to the value before the first; a pause longer than the scroll's starts another.
TEST_F(EditorPanelGestures, AScrollOfTheWheelIsOneEdit)
{
    struct Scrolled
    {
        juce::Slider* slider;
        juce::String id;
        const char* said;
    };
    const std::array<Scrolled, 3> cases{{
        {&padSlider(PadMember::tune), padParameterId(0, PadMember::tune), "Undone: A1 tune."},
        {&PanelWidgets::padFaders(*editor)[1], padParameterId(1, PadMember::level), "Undone: A2 level."},
        {&PanelWidgets::masterSlider(*editor), ParameterIds::master, "Undone: master."},
    }};
    const int soon = PanelGestures::scrollPauseMilliseconds / 5;
    const int pause = PanelGestures::scrollPauseMilliseconds + soon;
    auto last = juce::Time::currentTimeMillis();
    for (const auto& [slider, id, said] : cases)
    {
        SCOPED_TRACE(id);
        const auto at =
            slider->isVertical() ? slider->getBounds().getCentre().toFloat() : along(*slider, 0.5f);
        const float before = value(id);
        const auto bytes = StateTestKit::stateOf(processor);
        const size_t editsBefore = edits();

        last = scroll(at, 3, last + pause, soon);
        // The host's automation in the middle of the scroll is no edit of the panel's.
        auto* tempo = processor.parameterState().getParameter(ParameterIds::tempo);
        const float tempoWas = tempo->getValue();
        tempo->setValueNotifyingHost(0.75f);
        last = scroll(at, 3, last + soon, soon);
        const float scrolled = value(id);
        EXPECT_GT(scrolled, before) << "six ticks up";
        EXPECT_EQ(edits(), editsBefore + 1) << "the whole scroll";

        EXPECT_TRUE(undo());
        EXPECT_EQ(status(), said);
        EXPECT_EQ(value(id), before);
        tempo->setValueNotifyingHost(tempoWas); // the host takes back its own
        EXPECT_EQ(StateTestKit::stateOf(processor), bytes);
        EXPECT_TRUE(redo());
        EXPECT_EQ(value(id), scrolled);

        // Two more scrolls, down, each after a pause.
        last = scroll(at, -2, last + pause, soon);
        last = scroll(at, -2, last + pause, soon);
        EXPECT_EQ(edits(), editsBefore + 3);

        // An undo ends a scroll: the ticks after it, however soon, are an edit of their own,
        // taken back to where they began, not into the edit before.
        const float undoneTo = value(id);
        last = scroll(at, -2, last + pause, soon);
        EXPECT_TRUE(undo());
        EXPECT_EQ(value(id), undoneTo);
        last = scroll(at, -2, last + soon, soon);
        EXPECT_TRUE(undo());
        EXPECT_EQ(value(id), undoneTo);
    }
}
} // namespace ostravel
