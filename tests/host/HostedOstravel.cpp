/*
 * Finds the plug-in classes in the built bundle, makes an instance of the first, and renders notes
 * or looks up parameters on it. Failures to find or create are recorded without ending the test,
 * so callers must check for null.
 */
#include "host/HostedOstravel.h"

#include <gtest/gtest.h>

namespace ostravel
{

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

juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin, int note)
{
    constexpr int blockSize = 512;
    constexpr int blocks = 24;
    plugin.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> rendered(2, blockSize * blocks);
    // processBlock reads inputs from and writes outputs to this one buffer, so it needs the larger
    // of the two channel counts.
    juce::AudioBuffer<float> buffer(
        std::max(plugin.getTotalNumOutputChannels(), plugin.getTotalNumInputChannels()), blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        // No note-off follows; the note rings for 24 x 512 = 12288 samples, 256 ms.
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        // Otherwise the previous block's output would be fed back in as input.
        buffer.clear();
        plugin.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            rendered.copyFrom(channel, b * blockSize, buffer, channel, 0, blockSize);
    }
    plugin.releaseResources();
    return rendered;
}

juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins; names are compared after being cut to 100 characters.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}
} // namespace HostedOstravel
} // namespace ostravel
