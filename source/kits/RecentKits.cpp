/*
 * Keeps the newest kit in front and carries that ranking through the order of the text lines.
 */
#include "kits/RecentKits.h"

namespace ostravel
{
void RecentKits::opened(const juce::File& kit)
{
    // Removed before the insert, so reopening a listed kit pushes no other one out of a full list.
    list.removeAllInstancesOf(kit);
    list.insert(0, kit);
    while (list.size() > kMostKits)
        list.removeLast();
}

void RecentKits::forgetVanished()
{
    list.removeIf([](const juce::File& kit) { return !kit.exists(); });
}

juce::String RecentKits::toText() const
{
    juce::StringArray lines;
    for (const auto& kit : list)
        lines.add(kit.getFullPathName());
    return lines.joinIntoString("\n");
}

RecentKits RecentKits::fromText(const juce::String& text)
{
    RecentKits recent;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        const auto path = line.trim();
        if (!juce::File::isAbsolutePath(path))
            continue;
        const juce::File kit(path);
        // Surplus lines are the oldest, as the newest come first.
        if (!recent.list.contains(kit) && recent.list.size() < kMostKits)
            recent.list.add(kit);
    }
    return recent;
}
} // namespace ostravel
