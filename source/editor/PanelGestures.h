#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/history/EditStep.h"

namespace ostravel
{
class Instrument;

// What the panel's hand does to the parameters, as edits of the instrument's history: one drag
// of a knob or fader from press to release, a double-click back to the default, a click of
// REVERSE or of a switch, a choice in the output box. Each becomes one edit, so that Ctrl+Z takes back the
// panel's last move and not an older edit. Changes that do not come from the panel (the host's
// automation and controls) are never seen here and stay the host's to undo.
//
// Threads: the message thread only.
class PanelGestures
{
public:
    PanelGestures(Instrument& instrument, juce::AudioProcessorValueTreeState& parameters) noexcept;

    // `slider`, attached to parameter `id`, from now on: each drag (and each double-click, which
    // puts the parameter's default back) is one edit.
    void watch(juce::Slider& slider, const juce::String& id);
    // `button`, attached to the parameter `id()` names at the press, from now on: each click of
    // the hand that flips it is one edit. Only the press and release of the pointer count: the
    // button's click also fires when its attachment follows a change from elsewhere (the host's
    // automation, a restore), which is not the panel's edit.
    void watch(juce::Button& button, std::function<juce::String()> id);
    // `change` sets parameter `id` as one edit.
    void around(const juce::String& id, const std::function<void()>& change);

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

    void begin(const juce::String& id);
    void end();

    std::vector<std::unique_ptr<ButtonPress>> buttonPresses;

    Instrument& instrument;
    juce::AudioProcessorValueTreeState& parameters;
    // The parameter a gesture is moving, as it was at the press, and whether the gesture is a
    // later click of a double click on the parameter the last gesture moved.
    std::optional<ParameterChange> open;
    bool joinsLast = false;
    juce::String lastId;
};
} // namespace ostravel
