#include "editor/PanelGestures.h"

#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
PanelGestures::PanelGestures(Instrument& owner, juce::AudioProcessorValueTreeState& tree) noexcept
    : instrument(owner)
    , parameters(tree)
{
}

void PanelGestures::watch(WheelSlider& slider, const juce::String& id)
{
    if (auto* parameter = parameters.getParameter(id))
        slider.setDoubleClickReturnValue(true, parameter->convertFrom0to1(parameter->getDefaultValue()));
    slider.onDragStart = [this, &slider, id] { begin(id, slider.wheelTickBeingHandled()); };
    slider.onDragEnd = [this] { end(); };
}

void PanelGestures::watch(juce::Button& button, std::function<juce::String()> id)
{
    buttonPresses.push_back(std::make_unique<ButtonPress>(*this, std::move(id)));
    button.addMouseListener(buttonPresses.back().get(), false);
}

void PanelGestures::watch(juce::ComboBox& box, std::function<juce::String()> id, std::function<void()> choose)
{
    box.onChange = [this, id = std::move(id), choose = std::move(choose)]
    {
        begin(id());
        joinsLast = false; // a choice in a box is always an edit of its own
        choose();
        end();
    };
}

PanelGestures::ButtonPress::ButtonPress(PanelGestures& owner, std::function<juce::String()> parameterId)
    : gestures(owner)
    , id(std::move(parameterId))
{
}

void PanelGestures::ButtonPress::mouseDown(const juce::MouseEvent&)
{
    gestures.begin(id());
    gestures.joinsLast = false; // two quick clicks on a switch are two edits
}

// Listeners hear the release after the button itself, whose click has flipped the parameter.
void PanelGestures::ButtonPress::mouseUp(const juce::MouseEvent&)
{
    gestures.end();
}

bool PanelGestures::continuesLast(const juce::String& id, std::optional<juce::Time> wheelTick) const
{
    if (id != last.id || !last.stepIsNewest)
        return false;
    if (wheelTick.has_value())
    {
        if (!last.wheelTick.has_value())
            return false;
        const auto pause = (*wheelTick - *last.wheelTick).inMilliseconds();
        return pause >= 0 && pause <= scrollPauseMilliseconds;
    }
    // A double click's first click may have moved the value (a slider jumps to the press): the
    // second click and the reset join it, so that the double click counts once.
    return juce::Desktop::getInstance().getMainMouseSource().getNumberOfMultipleClicks() > 1;
}

void PanelGestures::begin(const juce::String& id, std::optional<juce::Time> wheelTick)
{
    ThreadRole::expectMessageThread(__func__);
    open.reset();
    joinsLast = continuesLast(id, wheelTick);
    openWheelTick = wheelTick;
    if (const auto before = instrument.parameters().normalisedValue(id))
        open = ParameterChange{id, *before, *before};
}

void PanelGestures::end()
{
    ThreadRole::expectMessageThread(__func__);
    if (!open)
        return;
    auto change = *open;
    open.reset();
    change.after = instrument.parameters().normalisedValue(change.id).value_or(change.before);
    last.id = change.id;
    last.wheelTick = openWheelTick;
    last.stepIsNewest = instrument.edits().recordPanelGesture(change, joinsLast);
}
} // namespace ostravel
