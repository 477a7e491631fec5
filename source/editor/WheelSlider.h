#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// A slider that says, while a tick of the mouse wheel moves it, when that tick came: the
// framework's slider makes each tick a drag of its own (its drag start, the move, its drag end),
// and only the tick's time tells the ticks of one scroll apart from separate gestures.
class WheelSlider : public juce::Slider
{
public:
    // The time of the wheel tick being handled, during its drag notifications; none otherwise.
    std::optional<juce::Time> wheelTickBeingHandled() const noexcept { return tick; }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override
    {
        const juce::ScopedValueSetter<std::optional<juce::Time>> during(tick, event.eventTime);
        juce::Slider::mouseWheelMove(event, wheel);
    }

private:
    std::optional<juce::Time> tick;
};
} // namespace ostravel
