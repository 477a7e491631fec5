#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// A combo box whose list is brought up to date just before it opens: `beforeList` may change the
// items' marks (their colour, the text at their right) through the root menu, which the closed
// box never shows.
class FreshListComboBox : public juce::ComboBox
{
public:
    std::function<void()> beforeList;

    void showPopup() override
    {
        if (beforeList)
            beforeList();
        juce::ComboBox::showPopup();
    }
};
} // namespace ostravel
