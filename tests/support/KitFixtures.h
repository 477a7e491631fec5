#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "kits/ForeignKitLoad.h"
#include "kits/ZoneFitting.h"
#include "memory/AudioFileExcerpt.h"
#include "memory/MemoryFormat.h"

namespace ostravel::KitFixtures
{
// Debian's hydrogen-drumkits: the real kits the foreign-kit tests read.
inline juce::File debianKitRoot()
{
    return juce::File("/usr/share/hydrogen/data/drumkits");
}

inline std::vector<juce::File> debianKits()
{
    auto folders = debianKitRoot().findChildFiles(juce::File::findDirectories, false);
    folders.sort();
    std::vector<juce::File> kits;
    for (const auto& folder : folders)
        if (folder.getChildFile("drumkit.xml").existsAsFile())
            kits.push_back(folder);
    return kits;
}

// What importing `file` onto a pad gives, through the import's own reading and conversion.
inline std::vector<int16_t> importedSamples(const juce::File& file, const ImportConversion& conversion,
                                            FrameRegion region = {})
{
    const auto excerpt = readAudioFileExcerpt(file, conversion.speed, 1, region);
    return convertToMemory(excerpt.mono, excerpt.sampleRate, conversion.speed, conversion.gain);
}

// Empty when `fitted` is `imported` itself, or its exact beginning with the last 10 ms faded
// (the k-th value from the end at k / 261 of its level, rounded half away from zero); otherwise
// what differs.
inline juce::String differenceFromImport(const std::vector<int16_t>& fitted,
                                         const std::vector<int16_t>& imported)
{
    if (fitted.size() > imported.size())
        return "longer than the import: " + juce::String(fitted.size()) + " > " +
               juce::String(imported.size());
    const auto length = static_cast<int>(fitted.size());
    const bool shortened = fitted.size() < imported.size();
    const int fade = shortened ? std::min(length, 260) : 0;
    for (int i = 0; i < length; ++i)
    {
        int expected = imported[static_cast<size_t>(i)];
        const int fromEnd = length - i;
        if (fromEnd <= fade)
            expected = static_cast<int>(std::lround(expected * fromEnd / 261.0));
        if (fitted[static_cast<size_t>(i)] != expected)
            return "value " + juce::String(i) + " of " + juce::String(length) + " is " +
                   juce::String(fitted[static_cast<size_t>(i)]) + ", not " + juce::String(expected);
    }
    return {};
}
} // namespace ostravel::KitFixtures
