#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What storing a finished input capture did. Only `captured` changed the pad.
struct CaptureOutcome
{
    enum class Kind
    {
        captured,
        nothingCaptured, // the recording holds no sample (no input bus, or stopped at once)
        noRoom,          // no zone has room for it: the pad kept what it had
    };

    Kind kind = Kind::nothingCaptured;
    int samples = 0; // at the memory's rate

    bool stored() const noexcept { return kind == Kind::captured; }
    // The status line's words for it.
    juce::String message() const;
};
} // namespace ostravel
