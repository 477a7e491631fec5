#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What saving or opening one of the instrument's own kit files did. The words are made in
// OutcomeMessages.cpp.
struct KitFileOutcome
{
    enum class Kind
    {
        saved,
        opened,
        unwritable, // the file could not be written; nothing changed on disk
        refused,    // not a kit this instrument can open, or damaged; nothing changed
    };

    Kind kind = Kind::refused;
    juce::File file;

    bool succeeded() const noexcept { return kind == Kind::saved || kind == Kind::opened; }
    juce::String message() const;
};
} // namespace ostravel
