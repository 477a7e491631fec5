#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace ostravel
{
// What writing a groove (a segment, or the song chain) as a MIDI file did. Only `written` wrote
// the file: a groove without a note is no clip to hand out.
struct GrooveExportOutcome
{
    enum class Kind
    {
        written,
        noNotes,    // nothing was written
        unwritable, // the file could not be written: what was there is left as it was
    };

    Kind kind = Kind::noNotes;
    std::optional<int> segment; // none for the song chain
    juce::File file;            // the file written or meant

    bool written() const noexcept { return kind == Kind::written; }
    // The status line's words for it.
    juce::String message() const;
    // How the words name a groove: "segment 3", or "the song chain" for none. The panel's own
    // lines about a groove (its menu, a drag) name it the same way.
    static juce::String grooveName(std::optional<int> segment);
};
} // namespace ostravel
