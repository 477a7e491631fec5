#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// The kits opened last, newest first, for a menu: at most eight, each once. Kept as text (one
// full path a line) by whoever stores the user's settings.
class RecentKits
{
public:
    static constexpr int kMostKits = 8;

    // The kit opened just now goes to the top; an older entry of the same path leaves.
    void opened(const juce::File& kit);
    // Drops what no longer exists on disk.
    void forgetVanished();

    const juce::Array<juce::File>& kits() const noexcept { return list; }

    juce::String toText() const;
    // Absolute paths only, the first kMostKits, duplicates dropped.
    static RecentKits fromText(const juce::String& text);

private:
    juce::Array<juce::File> list;
};
} // namespace ostravel
