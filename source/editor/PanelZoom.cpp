#include "editor/PanelZoom.h"

#include <cmath>

#include <juce_data_structures/juce_data_structures.h>

namespace ostravel
{
namespace PanelZoom
{
namespace
{
const juce::String zoomKey{"panelZoom"};

// The user's configuration folder (on Linux $XDG_CONFIG_HOME, else ~/.config), in a folder of
// the instrument's own.
juce::File settingsFile()
{
    auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    // The framework does not read the variable that moves the configuration folder; a relative
    // path in it is ignored, as the convention says.
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath(configHome))
        folder = juce::File(configHome);
    return folder.getChildFile("Ostravel").getChildFile("Ostravel.settings");
}

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Ostravel";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

int indexOf(float zoom) noexcept
{
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(steps.size()); ++i)
        if (std::abs(steps[static_cast<size_t>(i)] - zoom) <
            std::abs(steps[static_cast<size_t>(nearest)] - zoom))
            nearest = i;
    return nearest;
}
} // namespace

float nearestStep(float zoom) noexcept
{
    if (!std::isfinite(zoom))
        return standard;
    return steps[static_cast<size_t>(indexOf(zoom))];
}

float stepFrom(float zoom, int direction) noexcept
{
    const int index = juce::jlimit(0, static_cast<int>(steps.size()) - 1,
                                   indexOf(nearestStep(zoom)) + (direction > 0   ? 1
                                                                 : direction < 0 ? -1
                                                                                 : 0));
    return steps[static_cast<size_t>(index)];
}

float load()
{
    const juce::PropertiesFile settings(settingsFile(), settingsOptions());
    return nearestStep(static_cast<float>(settings.getDoubleValue(zoomKey, standard)));
}

void save(float zoom)
{
    juce::PropertiesFile settings(settingsFile(), settingsOptions());
    settings.setValue(zoomKey, static_cast<double>(nearestStep(zoom)));
    settings.saveIfNeeded();
}
} // namespace PanelZoom
} // namespace ostravel
