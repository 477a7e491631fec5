#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The paths a kit names are trusted only inside the kit's own folder: a kit file from elsewhere
// must not make the instrument read whatever it points at.

// A relative path with `\` and `/` both taken as separators, "." dropped and ".." applied,
// joined by "/"; nothing when it is absolute (a leading separator or a drive letter) or a ".."
// climbs above its start.
std::optional<juce::String> normaliseKitPath(const juce::String& path);

struct KitPathResolution
{
    enum class Kind
    {
        found, // `file` exists inside the folder
        missing,
        leavesKit // absolute, climbing out, or a symbolic link that leads out
    };
    Kind kind = Kind::missing;
    juce::File file;
};

// Where `path`, relative to `folder`, leads.
KitPathResolution resolveInsideKit(const juce::File& folder, const juce::String& path);
} // namespace ostravel
