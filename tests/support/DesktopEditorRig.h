#pragma once

#include <memory>

#include "support/DesktopPanel.h"
#include "support/EditorRig.h"
#include "support/OpenMenu.h"
#include "support/QuietXErrors.h"
#include "support/StateTestKit.h"

namespace ostravel
{
// The panel on the desktop with the keyboard focus, the processor running at 48 kHz: a user's
// pointer and keys reach it through `desktop`.
class DesktopEditorRig : public EditorRig
{
protected:
    void SetUp() override
    {
        // A window on the display: its errors are a host's to handle, not the program's end.
        ASSERT_TRUE(handleXErrorsAsAHostDoes());
        EditorRig::SetUp();
        prepareWithSampleInput();
        desktop = std::make_unique<DesktopPanel>(*editor);
        editor->grabKeyboardFocus();
        editor->timerCallback();
    }

    void TearDown() override
    {
        desktop.reset();
        EditorRig::TearDown();
    }

    // Whether two pictures of the panel are the same pixel for pixel.
    static bool samePixels(const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    }

    // Runs `edit`, then checks that it changed the state and that one Ctrl+Z gives it back as it
    // was before, byte for byte; Ctrl+Shift+Z then redoes it, for what follows.
    template <typename Edit>
    void expectOneEdit(const juce::String& what, Edit&& edit)
    {
        SCOPED_TRACE(what);
        const auto before = StateTestKit::stateOf(processor);
        edit();
        EXPECT_NE(StateTestKit::stateOf(processor), before) << "it changed something";
        EXPECT_TRUE(desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')));
        EXPECT_EQ(StateTestKit::stateOf(processor), before) << "one undo takes it back";
        EXPECT_TRUE(desktop->press(
            juce::KeyPress('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'Z')));
    }

    // A right-click on `widget`, and `item` picked in the menu it opens (OpenMenu::pick): true
    // when the menu took it.
    bool pickFromMenuOf(juce::Component& widget, const juce::String& item)
    {
        desktop->clickOn(widget, juce::ModifierKeys::rightButtonModifier);
        return OpenMenu::pick(item);
    }

    // A click on `box`, and `item` picked in the list it opens.
    bool pickFromListOf(juce::ComboBox& box, const juce::String& item)
    {
        desktop->clickOn(box);
        return OpenMenu::pick(item);
    }

    std::unique_ptr<DesktopPanel> desktop;
};
} // namespace ostravel
