#include "host/HostedOstravel.h"

#include <gtest/gtest.h>

namespace HostedOstravel
{
juce::File bundle()
{
    return juce::File(OSTRAVEL_VST3_BUNDLE);
}

juce::OwnedArray<juce::PluginDescription> describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, bundle().getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> create(double sampleRate, int blockSize)
{
    auto descriptions = describe();
    if (descriptions.isEmpty())
    {
        ADD_FAILURE() << "no plug-in class found in " << bundle().getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "could not instantiate: " << error;
    return instance;
}

juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}
} // namespace HostedOstravel
