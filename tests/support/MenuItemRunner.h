#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// Runs the item of `menu` (or of one of its submenus) shown as `text`, as choosing it in the
// open menu would; false when there is none or it is disabled.
inline bool runItem(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
    {
        const auto& item = items.getItem();
        if (item.text == text && item.subMenu == nullptr)
        {
            if (!item.isEnabled || !item.action)
                return false;
            item.action();
            return true;
        }
    }
    return false;
}
} // namespace ostravel
