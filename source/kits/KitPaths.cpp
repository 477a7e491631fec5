/*
 * Resolves a path written in a kit in two stages. The text is normalised first, which refuses
 * absolute and climbing paths without touching the disk. The real paths of folder and target are
 * compared afterwards, because a symbolic link shows only there.
 */
#include "kits/KitPaths.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace ostravel
{
namespace
{
// The real path of an existing file or folder, every symbolic link resolved.
std::optional<juce::String> realPath(const juce::File& file)
{
    // With a null buffer realpath() allocates the result itself, so it must be released with
    // free().
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(file.getFullPathName().toRawUTF8(), nullptr), &std::free);
    if (resolved == nullptr)
        return std::nullopt;
    return juce::String::fromUTF8(resolved.get());
}
} // namespace

std::optional<juce::String> normaliseKitPath(const juce::String& path)
{
    const auto unified = path.replaceCharacter('\\', '/');
    const bool driveLetter =
        unified.length() >= 2 && juce::CharacterFunctions::isLetter(unified[0]) && unified[1] == ':';
    if (unified.startsWithChar('/') || driveLetter)
        return std::nullopt;

    juce::StringArray parts;
    for (const auto& part : juce::StringArray::fromTokens(unified, "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            // "a/../b" becomes "b", but "a/../../b" finds nothing left to remove and is refused.
            if (parts.isEmpty())
                return std::nullopt;
            parts.remove(parts.size() - 1);
            continue;
        }
        parts.add(part);
    }
    return parts.joinIntoString("/");
}

KitPathResolution resolveInsideKit(const juce::File& folder, const juce::String& path)
{
    KitPathResolution resolution;
    const auto relative = normaliseKitPath(path);
    if (!relative.has_value())
    {
        resolution.kind = KitPathResolution::Kind::leavesKit;
        return resolution;
    }
    resolution.file = folder.getChildFile(*relative);
    if (!resolution.file.existsAsFile())
        return resolution; // missing (a link to nowhere included)

    const auto kitFolder = realPath(folder);
    const auto target = realPath(resolution.file);
    // The added slash keeps a neighbour out: /kits/rock2/a.wav does not start with /kits/rock/.
    if (!kitFolder.has_value() || !target.has_value() || !target->startsWith(*kitFolder + "/"))
        resolution.kind = KitPathResolution::Kind::leavesKit;
    else
        resolution.kind = KitPathResolution::Kind::found;
    return resolution;
}
} // namespace ostravel
