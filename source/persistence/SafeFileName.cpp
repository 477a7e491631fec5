/*
 * Replaces reserved characters one for one, then cuts, trims and last looks for a reserved name,
 * since the cut can expose a trailing dot and the trim a name such as "CON".
 */
#include "persistence/SafeFileName.h"

namespace ostravel
{
namespace
{
constexpr int kLongestName = 120;

bool isReservedCharacter(juce::juce_wchar c)
{
    return c < 32 || c == 127 || juce::String("/\\:*?\"<>|").containsChar(c);
}

bool isReservedName(const juce::String& name)
{
    // An extension does not free a reserved name: "con .txt" gives the stem "CON".
    const auto stem = name.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    static const juce::StringArray reserved{"CON", "PRN", "AUX", "NUL"};
    if (reserved.contains(stem))
        return true;
    return stem.length() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT")) &&
           juce::CharacterFunctions::isDigit(stem[3]);
}
} // namespace

juce::String safeFileName(const juce::String& name, const juce::String& fallback)
{
    juce::String safe;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        safe += isReservedCharacter(*p) ? juce::juce_wchar('_') : *p;
    safe = safe.substring(0, kLongestName).trimCharactersAtStart(" .").trimCharactersAtEnd(" .");
    // "..." ends here; `fallback` is returned as given, without these steps.
    if (safe.isEmpty())
        return fallback;
    return isReservedName(safe) ? "_" + safe : safe;
}
} // namespace ostravel
