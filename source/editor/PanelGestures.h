#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/WheelSlider.h"
#include "processor/history/EditStep.h"

namespace ostravel
{
class Instrument;

// What the panel's hand does to the parameters, as edits of the instrument's history: one drag
// of a knob or fader from press to release, a double-click back to the default, one scroll of
// the wheel, a click of REVERSE or of a switch, a choice in a box. Each becomes one edit, so that
// Ctrl+Z takes back the panel's last move and not an older edit. Changes that do not come from
// the panel (the host's automation and controls, undo, a restore) are never seen here and stay
// the host's to undo.
//
// A scroll is the wheel's ticks on one knob or fader, each within `scrollPauseMilliseconds` of the tick
// before it by the events' own times: a hand that turns a knob by a wheel moves it in a quick
// run of ticks, and one that stops to listen before it goes on starts a new edit, as a new drag
// would.
//
// Threads: the message thread only.
class PanelGestures
{
public:
    static constexpr int scrollPauseMilliseconds = 500;

    PanelGestures(Instrument& instrument, juce::AudioProcessorValueTreeState& parameters) noexcept;

    // `slider`, attached to parameter `id`, from now on: each drag (and each double-click, which
    // puts the parameter's default back, and each scroll of the wheel) is one edit.
    void watch(WheelSlider& slider, const juce::String& id);
    // `button`, attached to the parameter `id()` names at the press, from now on: each click of
    // the hand that flips it is one edit. Only the press and release of the pointer count: the
    // button's click also fires when its attachment follows a change from elsewhere (the host's
    // automation, a restore), which is not the panel's edit.
    void watch(juce::Button& button, std::function<juce::String()> id);
    // `box`, from now on: each choice the hand makes in it (its `onChange`, which must be the
    // hand's alone, as ChoiceBoxAttachment makes it) is one edit of the parameter `id()` names, which
    // `choose` sets from the box.
    void watch(juce::ComboBox& box, std::function<juce::String()> id, std::function<void()> choose);

private:
    // The pointer's press and release on one watched button.
    class ButtonPress final : public juce::MouseListener
    {
    public:
        ButtonPress(PanelGestures& owner, std::function<juce::String()> parameterId);
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        PanelGestures& gestures;
        std::function<juce::String()> id;
    };

    // `wheelTick`: the time of the wheel tick that makes this gesture, when a tick does.
    void begin(const juce::String& id, std::optional<juce::Time> wheelTick = std::nullopt);
    void end();
    // Whether a gesture on `id` at `wheelTick` goes on with the last one: the later clicks of a
    // double click, the later ticks of a scroll.
    bool continuesLast(const juce::String& id, std::optional<juce::Time> wheelTick) const;

    std::vector<std::unique_ptr<ButtonPress>> buttonPresses;

    Instrument& instrument;
    juce::AudioProcessorValueTreeState& parameters;
    // The parameter a gesture is moving, as it was at the press; its wheel tick; and whether the
    // gesture joins the step of the last one.
    std::optional<ParameterChange> open;
    std::optional<juce::Time> openWheelTick;
    bool joinsLast = false;
    // The last gesture that ended, for the next to join: its parameter, its wheel tick, and
    // whether its step is the newest edit.
    struct LastGesture
    {
        juce::String id;
        std::optional<juce::Time> wheelTick;
        bool stepIsNewest = false;
    };
    LastGesture last;
};
} // namespace ostravel
