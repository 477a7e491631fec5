#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What importing an audio file onto a pad did. Only `imported` changed the pad.
struct ImportOutcome
{
    enum class Kind
    {
        imported,
        unreadable,     // not an audio file the instrument reads
        decoderMissing, // only libsndfile could read it, and it is not installed
        empty,          // an audio file with no frames
        noRoom,         // no zone has room for it: the pad kept what it had
    };

    Kind kind = Kind::unreadable;
    juce::String fileName;
    bool trimmed = false; // cut at the 2.5 s a zone holds

    bool stored() const noexcept { return kind == Kind::imported; }
    // The status line's words for it.
    juce::String message() const;
};
} // namespace ostravel
