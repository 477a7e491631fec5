#include "editor/StepButton.h"

#include <cstdlib>

#include "editor/PanelPalette.h"

namespace ostravel
{
void StepButton::show(int newVelocity, bool hasDetail)
{
    if (dragging || (newVelocity == velocity && hasDetail == detailed))
        return;
    velocity = newVelocity;
    detailed = hasDetail;
    repaint();
}

void StepButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    MenuTextButton::paintButton(g, highlighted, down);
    const auto r = getLocalBounds().toFloat().reduced(0.5f);
    if (getToggleState() && velocity > 0 && velocity < fullVelocity)
    {
        // The part above the hit's share is drawn back towards an unlit face.
        const float share = static_cast<float>(velocity) / static_cast<float>(fullVelocity);
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.fillRoundedRectangle(r.withHeight(r.getHeight() * (1.0f - share)), 3.0f);
    }
    if (detailed)
    {
        // Dark on a lit step, lit on a dark one.
        g.setColour(getToggleState() ? juce::Colours::black.withAlpha(0.7f)
                                     : PanelPalette::colour(PanelPalette::accent));
        g.fillEllipse(r.getRight() - 8.0f, r.getY() + 3.0f, 5.0f, 5.0f);
    }
}

int StepButton::draggedVelocity(int startValue, int rise)
{
    return juce::jlimit(1, 127, startValue + rise);
}

void StepButton::mouseDown(const juce::MouseEvent& event)
{
    dragging = false;
    pressVelocity = !event.mods.isPopupMenu() && getToggleState() ? velocity : 0;
    MenuTextButton::mouseDown(event);
}

void StepButton::mouseDrag(const juce::MouseEvent& event)
{
    if (pressVelocity == 0)
    {
        MenuTextButton::mouseDrag(event);
        return;
    }
    const int rise = -event.getDistanceFromDragStartY();
    if (!dragging && std::abs(rise) < dragThreshold)
        return;
    dragging = true;
    // Shown as it moves; the edit is made once, at the release.
    velocity = draggedVelocity(pressVelocity, rise);
    repaint();
}

void StepButton::mouseUp(const juce::MouseEvent& event)
{
    if (!dragging)
    {
        pressVelocity = 0;
        MenuTextButton::mouseUp(event);
        return;
    }
    dragging = false;
    const int value = draggedVelocity(pressVelocity, -event.getDistanceFromDragStartY());
    pressVelocity = 0;
    // A drag is no click: the button is let go as not pressed, so it does not toggle the step.
    setState(juce::Button::buttonNormal);
    MenuTextButton::mouseUp(event);
    if (onVelocity)
        onVelocity(value);
}
} // namespace ostravel
