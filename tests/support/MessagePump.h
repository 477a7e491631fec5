#pragma once

#include <juce_events/juce_events.h>

// The framework's own step of its message loop (defined in juce_events on Linux, where the
// modal loops that would offer it publicly are switched off).
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace ostravel
{
namespace MessagePump
{
// Delivers every message already posted (asynchronous widget notifications, clicks), and the
// ones those post in turn, without waiting for new ones.
inline void dispatchPending(int limit = 10000)
{
    for (int i = 0; i < limit && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Runs the message loop for a while, so that timers fire and windows paint.
inline void runFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Runs the message loop until `condition` holds; false when it still does not after `limit`
// milliseconds.
template <typename Condition>
bool runUntil(Condition&& condition, int limit = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limit);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        runFor(10);
    }
    return true;
}
} // namespace MessagePump
} // namespace ostravel
