#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// A combo box whose list is brought up to date just before it opens: `beforeList` may change the
// items' marks (their colour, the text at their right) through the root menu, which the closed
// box never shows. A popup-menu click (the right button) calls `onMenu` instead of opening the
// list, when there is one.
class FreshListComboBox : public juce::ComboBox
{
public:
    std::function<void()> beforeList;
    std::function<void()> onMenu;

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (event.mods.isPopupMenu() && onMenu)
            onMenu();
        else
            juce::ComboBox::mouseDown(event);
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        if (!(event.mods.isPopupMenu() && onMenu))
            juce::ComboBox::mouseUp(event);
    }

    void showPopup() override
    {
        if (beforeList)
            beforeList();
        juce::ComboBox::showPopup();
    }
};
} // namespace ostravel
