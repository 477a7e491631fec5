#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"

namespace ostravel
{
// An editor on the desktop inside a host-like window of its scaled size, and the pointer and key
// events a user makes there, delivered through the window's peer as the display's events are.
class DesktopPanel
{
public:
    explicit DesktopPanel(juce::Component& shownEditor)
        : editor(shownEditor)
    {
        window.addAndMakeVisible(editor);
        const auto scaled =
            editor.getLocalBounds().toFloat().transformedBy(editor.getTransform()).toNearestInt();
        window.setSize(scaled.getWidth(), scaled.getHeight());
        window.addToDesktop(0);
        window.setVisible(true);
        MessagePump::dispatchPending();
    }

    ~DesktopPanel()
    {
        window.removeChildComponent(&editor);
        window.removeFromDesktop();
        MessagePump::dispatchPending();
    }

    // A point of the editor, in design units, as the window sees it.
    juce::Point<float> inWindow(juce::Point<float> point) const
    {
        return point.transformedBy(editor.getTransform());
    }

    // The button pressed at `from`, moved in a few steps to `to` and let go there.
    void drag(juce::Point<float> from, juce::Point<float> to,
              juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        using Source = juce::MouseInputSource::InputSourceType;
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(Source::mouse, inWindow(from), button, 0.0f, 0.0f, time);
        for (float step : {0.25f, 0.5f, 0.75f, 1.0f})
            peer->handleMouseEvent(Source::mouse, inWindow(from + (to - from) * step), button, 0.0f, 0.0f,
                                   time += 20);
        peer->handleMouseEvent(Source::mouse, inWindow(to), {}, 0.0f, 0.0f, time += 20);
        MessagePump::dispatchPending();
    }

    // A press and release at a point of the editor.
    void clickAt(juce::Point<float> point, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        using Source = juce::MouseInputSource::InputSourceType;
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(Source::mouse, inWindow(point), button, 0.0f, 0.0f, time);
        peer->handleMouseEvent(Source::mouse, inWindow(point), {}, 0.0f, 0.0f, time + 20);
        MessagePump::dispatchPending();
    }

    // A press and release at the centre of one of the editor's widgets.
    void clickOn(const juce::Component& widget,
                 juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        clickAt(widget.getBounds().getCentre().toFloat(), button);
    }

    // One tick of the mouse wheel at a point of the editor, `notches` up (below zero, down), at
    // `time` (milliseconds of the event clock, as the display stamps its events).
    void wheelAt(juce::Point<float> point, float notches, juce::int64 time)
    {
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = notches * wheelNotch;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, inWindow(point), time, wheel);
        MessagePump::dispatchPending();
    }

    // A key as the window's peer hands it to the component that has the keyboard focus.
    bool press(const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return false;
        const bool used = peer->handleKeyPress(key);
        MessagePump::dispatchPending();
        return used;
    }

private:
    // What the display's one notch of a wheel is to the framework on this system.
    static constexpr float wheelNotch = 50.0f / 256.0f;

    juce::Component& editor;
    juce::Component window;
};
} // namespace ostravel
