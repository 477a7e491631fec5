#include "editor/UserSettings.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ostravel
{
namespace UserSettings
{
namespace
{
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
} // namespace

juce::String read(const juce::String& key, const juce::String& fallback)
{
    const juce::PropertiesFile settings(settingsFile(), settingsOptions());
    return settings.getValue(key, fallback);
}

void write(const juce::String& key, const juce::String& value)
{
    juce::PropertiesFile settings(settingsFile(), settingsOptions());
    settings.setValue(key, value);
    settings.saveIfNeeded();
}
} // namespace UserSettings
} // namespace ostravel
