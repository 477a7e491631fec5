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

void PanelGestures::watch(juce::Slider& slider, const juce::String& id)
{
    if (auto* parameter = parameters.getParameter(id))
        slider.setDoubleClickReturnValue(true, parameter->convertFrom0to1(parameter->getDefaultValue()));
    slider.onDragStart = [this, id] { begin(id); };
    slider.onDragEnd = [this] { end(); };
}

void PanelGestures::switchFlipped(const juce::String& id)
{
    ThreadRole::expectMessageThread(__func__);
    if (const auto now = instrument.parameters().normalisedValue(id))
    {
        lastId.clear();
        instrument.edits().recordPanelGesture({id, *now >= 0.5f ? 0.0f : 1.0f, *now});
    }
}

void PanelGestures::around(const juce::String& id, const std::function<void()>& change)
{
    begin(id);
    joinsLast = false; // a choice in a box is always an edit of its own
    change();
    end();
}

void PanelGestures::begin(const juce::String& id)
{
    ThreadRole::expectMessageThread(__func__);
    open.reset();
    // A double click's first click may have moved the value (a slider jumps to the press): the
    // second click and the reset join it, so that the double click counts once.
    joinsLast =
        id == lastId && juce::Desktop::getInstance().getMainMouseSource().getNumberOfMultipleClicks() > 1;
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
    lastId = change.id;
    instrument.edits().recordPanelGesture(change, joinsLast);
}
} // namespace ostravel
