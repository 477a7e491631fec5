#pragma once

#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"

namespace ostravel
{
// The pop-up menu that is open on the desktop, as a user meets it: its window is the modal one
// the framework put on the desktop (a submenu's window, once it opens, is the modal one), what
// each item shows is read as a screen reader reads it (its accessibility title), and an item is
// picked with the pointer, through the menu window's own peer: moved onto it, each submenu on
// the way opened by resting on its item, as a hover opens it, and clicked. An item in a submenu
// is looked for in each submenu in turn, each one that does not hold it closed again with the
// left arrow key, as a user looking for it does.
//
// The framework's menu takes no release of the button in the first quarter second after its
// window opened (it would be the release of the click that opened the menu), so a pick waits
// that long before it clicks; it is a wait for the framework, not a measure of anything.
namespace OpenMenu
{
namespace Detail
{
// Longer than the menu's own guard against the release of its opening click.
constexpr juce::uint32 openingClickGuard = 300;
// How long a menu, or a submenu after a hover, may take to appear on a loaded machine.
constexpr int appearanceLimit = 3000;

inline juce::Component* modalMenuWindow()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    if (modal == nullptr || !modal->isOnDesktop() || !modal->isVisible() || modal->getPeer() == nullptr)
        return nullptr;
    // The framework's menu windows are temporary windows that take no keys.
    const auto style = modal->getPeer()->getStyleFlags();
    const bool menuLike = (style & juce::ComponentPeer::windowIsTemporary) != 0 &&
                          (style & juce::ComponentPeer::windowIgnoresKeyPresses) != 0;
    return menuLike ? modal : nullptr;
}

// One item of an open menu window, as it shows.
struct ShownItem
{
    juce::Component* component = nullptr;
    juce::String text;
    bool opensSubmenu = false;
};

inline std::vector<ShownItem> itemsOf(juce::Component& window)
{
    std::vector<ShownItem> shown;
    for (auto* child : window.getChildren())
        if (auto* handler = child->getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::menuItem)
                shown.push_back({child, handler->getTitle(), handler->getCurrentState().isExpandable()});
    return shown;
}

// A move of the pointer (with `buttons` held) to the centre of `item`'s left part, far from where
// its submenu opens, so that the menu never takes the move for one towards an open submenu. The
// display's own pointer goes there too: the menu reads it between events (a hover opens a
// submenu when the pointer has rested on its item for a moment). As the display's event
// handling does, the buttons held are made the current modifiers first, which the menu reads to
// tell a press from a release.
inline void pointerTo(juce::Component& window, juce::Component& item, juce::ModifierKeys buttons = {})
{
    using Source = juce::MouseInputSource::InputSourceType;
    const auto bounds = item.getBounds().toFloat();
    const juce::Point<float> at{bounds.getX() + juce::jmin(12.0f, bounds.getWidth() / 2.0f),
                                bounds.getCentreY()};
    juce::Desktop::setMousePosition(window.localPointToGlobal(at).roundToInt());
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags(buttons.getRawFlags());
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent(Source::mouse, at, juce::ModifierKeys::currentModifiers, 0.0f, 0.0f,
                               juce::Time::currentTimeMillis());
}

// Waits for a menu window other than `shown` to be the modal one.
inline juce::Component* waitForWindowOtherThan(const juce::Component* shown)
{
    juce::Component* found = nullptr;
    MessagePump::runUntil(
        [&]
        {
            found = modalMenuWindow();
            return found != nullptr && found != shown;
        },
        appearanceLimit);
    return found != shown ? found : nullptr;
}

// Looks for `text` in `window` (opened at `openedAt`) and, one by one, in the submenus its items
// open; clicks it where it is found. Whether it was found.
inline bool pickIn(juce::Component& window, juce::uint32 openedAt, const juce::String& text, bool& chosen)
{
    const auto items = itemsOf(window);
    for (const auto& item : items)
        if (item.text == text && !item.opensSubmenu)
        {
            if (!window.getLocalBounds().contains(item.component->getBounds().getCentre()))
                ADD_FAILURE() << "\"" << text << "\" lies outside the menu's window: scroll to it first";
            pointerTo(window, *item.component);
            MessagePump::runUntil(
                [&] { return juce::Time::getMillisecondCounter() > openedAt + openingClickGuard; });
            pointerTo(window, *item.component, juce::ModifierKeys::leftButtonModifier);
            MessagePump::dispatchPending();
            pointerTo(window, *item.component);
            MessagePump::dispatchPending();
            chosen = modalMenuWindow() == nullptr;
            return true;
        }

    for (const auto& item : items)
        if (item.opensSubmenu)
        {
            // Resting on the item opens its submenu.
            pointerTo(window, *item.component);
            auto* submenu = waitForWindowOtherThan(&window);
            if (submenu == nullptr)
            {
                ADD_FAILURE() << "the submenu of \"" << item.text << "\" did not open";
                return false;
            }
            if (pickIn(*submenu, juce::Time::getMillisecondCounter(), text, chosen))
                return true;
            // Not there: the left arrow closes the submenu again, through the window that has
            // the keys (the menu's), and this menu is the one open.
            if (auto* peer = submenu->getPeer())
                peer->handleKeyPress(juce::KeyPress(juce::KeyPress::leftKey));
            if (!MessagePump::runUntil([&] { return modalMenuWindow() == &window; }, appearanceLimit))
            {
                ADD_FAILURE() << "the submenu of \"" << item.text << "\" did not close";
                return false;
            }
        }
    return false;
}

// The window system hands the keyboard focus to the menu's window when the menu comes to the
// front, and once that window is gone a window manager gives it back to the window the menu came
// from. The test display runs none, so this does what one does when the display says the window
// has lost it, and the window then takes it as it takes a focus the display gives back (its last
// focused component has it again).
inline void focusBackOnTheWindow()
{
    juce::ComponentPeer* window = nullptr;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers() && window == nullptr; ++i)
        if (auto* peer = juce::ComponentPeer::getPeer(i);
            (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
            window = peer;
    if (window == nullptr)
        return;
    if (!window->isFocused())
        window->grabFocus();
    MessagePump::dispatchPending();
    if (window->isFocused() && juce::Component::getCurrentlyFocusedComponent() == nullptr)
        window->handleFocusGain();
}
} // namespace Detail

// Waits for a menu to be open (a gesture may open it a moment later); false when none came.
inline bool isOpen()
{
    return MessagePump::runUntil([] { return Detail::modalMenuWindow() != nullptr; },
                                 Detail::appearanceLimit);
}

// The texts of the items the innermost open menu shows, in order (none when no menu is open).
inline juce::StringArray shownItems()
{
    juce::StringArray texts;
    if (isOpen())
        for (const auto& item : Detail::itemsOf(*Detail::modalMenuWindow()))
            texts.add(item.text);
    return texts;
}

// Picks the item shown as `text` in the open menu, or in one of its submenus, as a user does; true
// when the menu took the choice and closed. An item that is not there, or is disabled (the menu
// stays open on its click), gives false, and the menu is closed.
inline bool pick(const juce::String& text)
{
    // The display's pointer goes back where it was, away from the panel's widgets.
    const auto pointerWas = juce::Desktop::getMousePosition();
    bool chosen = false;
    if (isOpen())
        Detail::pickIn(*Detail::modalMenuWindow(), juce::Time::getMillisecondCounter(), text, chosen);
    if (!chosen)
        juce::PopupMenu::dismissAllActiveMenus();
    juce::Desktop::setMousePosition(pointerWas);
    MessagePump::dispatchPending();
    Detail::focusBackOnTheWindow();
    return chosen;
}
} // namespace OpenMenu
} // namespace ostravel
