/*
 * Builds the list of Hydrogen kits to choose from by name. hydrogenKitFolders gives the places to
 * look, findInstalledKits turns them into named kits, and installedKitsNamed picks from that list.
 * Nothing is cached, so each search reads the drumkit.xml files again.
 */
#include "kits/InstalledKits.h"

#include <algorithm>
#include <cstdlib>

#include "kits/HydrogenDrumkit.h"
#include "kits/KitArchive.h"

namespace ostravel
{
std::vector<juce::File> hydrogenKitFolders()
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored like a missing one.
    const auto userData = dataHome != nullptr && juce::File::isAbsolutePath(dataHome)
                              ? juce::File(dataHome)
                              : home.getChildFile(".local/share");
    return {juce::File("/usr/share/hydrogen/data/drumkits"), home.getChildFile(".hydrogen/data/drumkits"),
            userData.getChildFile("hydrogen/data/drumkits")};
}

std::vector<InstalledKit> findInstalledKits(const std::vector<juce::File>& roots)
{
    std::vector<InstalledKit> kits;
    juce::StringArray seen;
    for (const auto& root : roots)
    {
        std::vector<InstalledKit> found;
        for (const auto& folder : root.findChildFiles(juce::File::findDirectories, false))
        {
            const auto xml = folder.getChildFile("drumkit.xml");
            // Links are followed before comparing, and `seen` spans all roots, so a folder linking
            // to a kit found in an earlier root is dropped in favour of that one.
            const auto real = folder.getLinkedTarget().getFullPathName();
            if (!xml.existsAsFile() || seen.contains(real))
                continue;
            seen.add(real);
            juce::String name;
            // An oversized file is not parsed, but the kit stays listed under its folder's name.
            if (xml.getSize() <= KitArchive::kLargestXmlBytes)
                name = readHydrogenDrumkit(xml.loadFileAsString()).name;
            found.push_back({name.isNotEmpty() ? name : folder.getFileName(), folder});
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.name.compareIgnoreCase(b.name) < 0; });
        kits.insert(kits.end(), found.begin(), found.end());
    }
    return kits;
}

// With kits "Rock" and "rock", the name "Rock" gives one kit and "ROCK" gives both.
std::vector<InstalledKit> installedKitsNamed(const std::vector<InstalledKit>& kits, const juce::String& name)
{
    std::vector<InstalledKit> exact, ignoringCase;
    for (const auto& kit : kits)
    {
        if (kit.name == name)
            exact.push_back(kit);
        if (kit.name.equalsIgnoreCase(name))
            ignoringCase.push_back(kit);
    }
    return exact.empty() ? ignoringCase : exact;
}
} // namespace ostravel
