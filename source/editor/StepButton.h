#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MenuTextButton.h"

namespace ostravel
{
// A button of the step grid: a click toggles its step, a right-click offers its menu, and a
// vertical drag on a lit step sets the hit's velocity (up louder, a step of velocity per unit),
// shown as it moves and asked for once, at the release (`onVelocity`). A lit step is filled by
// its velocity: a hit at the click's velocity or louder fills it, a softer one only its share
// from the bottom. A step whose hit has detail (chance, repeats, nudge) shows a small mark.
class StepButton : public MenuTextButton
{
public:
    using MenuTextButton::MenuTextButton;

    // The velocity a click gives a step, the one that fills it.
    static constexpr int fullVelocity = 110;
    // How far the pointer moves before a press becomes a drag.
    static constexpr int dragThreshold = 3;

    // What the step shows: its hit's velocity (0 for none) and whether it has detail.
    void show(int velocity, bool hasDetail);
    int shownVelocity() const noexcept { return velocity; }
    bool showsDetail() const noexcept { return detailed; }

    std::function<void(int velocity)> onVelocity;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    static int draggedVelocity(int startValue, int rise);

    int velocity = 0;
    bool detailed = false;
    // The velocity a press started from (0: no drag can start), and whether it became a drag.
    int pressVelocity = 0;
    bool dragging = false;
};
} // namespace ostravel
