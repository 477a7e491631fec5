#pragma once

#include <juce_core/juce_core.h>

#include "processor/ThreadRole.h"

namespace ostravel
{
// The one line of text the panel shows under its display: the message of the last command.
// Commands set it on the message thread, a host's restore on a thread of its own, and the panel
// reads it at every paint, so it keeps its own short lock (never the audio thread's).
class StatusLine
{
public:
    explicit StatusLine(juce::String initial)
        : text(std::move(initial))
    {
    }

    void set(juce::String message)
    {
        ThreadRole::expectNotAudio("setting the status line");
        {
            const juce::SpinLock::ScopedLockType lock(guard);
            text.swapWith(message);
        }
        // The previous text is released here, after the lock.
    }

    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType lock(guard);
        return text;
    }

private:
    mutable juce::SpinLock guard;
    juce::String text;
};
} // namespace ostravel
