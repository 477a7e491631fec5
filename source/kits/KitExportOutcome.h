#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What exporting the kit as an SFZ folder did. Only `exported` left a folder; every other kind
// left nothing behind, and the kit is never changed.
struct KitExportOutcome
{
    enum class Kind
    {
        exported,
        emptyKit,     // no pad holds a sample
        folderExists, // something of that name is there already: it is left as it was
        badName,      // the name cannot be a folder's
        unwritable,   // a file could not be written (no permission, a full disk)
    };

    Kind kind = Kind::unwritable;
    juce::File folder;
    int pads = 0; // the pads written

    bool written() const noexcept { return kind == Kind::exported; }
    // The status line's words for it.
    juce::String message() const;
};
} // namespace ostravel
