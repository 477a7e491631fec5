#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What writing one pad's hit as an audio file did. Only `bounced` wrote the file.
struct PadBounceOutcome
{
    enum class Kind
    {
        bounced,
        emptyPad,   // the pad holds no sample: nothing was written
        unwritable, // the file could not be written: nothing was left behind
    };

    Kind kind = Kind::emptyPad;
    juce::String pad; // "A1 Low Kick"
    juce::File file;  // the file written or meant
    double seconds = 0.0;
    double sampleRate = 0.0;

    bool written() const noexcept { return kind == Kind::bounced; }
    // The status line's words for it.
    juce::String message() const;
};
} // namespace ostravel
