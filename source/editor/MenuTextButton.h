#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// A text button that also offers a menu: a popup-menu click (the right button, or Ctrl with the
// left on some systems) calls `onMenu` instead of clicking the button.
class MenuTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    std::function<void()> onMenu;

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (!event.mods.isPopupMenu())
            juce::TextButton::mouseDown(event);
        else if (onMenu)
            onMenu();
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        if (!event.mods.isPopupMenu())
            juce::TextButton::mouseUp(event);
    }
};
} // namespace ostravel
