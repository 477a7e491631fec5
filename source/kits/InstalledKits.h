#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The Hydrogen drumkits installed on the machine, for a menu: every folder holding a
// drumkit.xml in Hydrogen's system and user kit folders.
struct InstalledKit
{
    juce::String name; // the kit's own name (its drumkit.xml's), else its folder's
    juce::File folder;
};

// Hydrogen's kit folders, system first: /usr/share/hydrogen/data/drumkits,
// ~/.hydrogen/data/drumkits and $XDG_DATA_HOME/hydrogen/data/drumkits (~/.local/share when
// XDG_DATA_HOME is not set).
std::vector<juce::File> hydrogenKitFolders();

// The kits in `roots`, in the order of the roots, each root's kits sorted by name (ignoring
// case); a folder reached twice is listed once.
std::vector<InstalledKit> findInstalledKits(const std::vector<juce::File>& roots);

// The kits of `kits` named `name` exactly, else those whose name is `name` ignoring case: one
// for a name that says which kit it means, none or several when it does not.
std::vector<InstalledKit> installedKitsNamed(const std::vector<InstalledKit>& kits, const juce::String& name);
} // namespace ostravel
