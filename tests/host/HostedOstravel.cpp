/*
 * Finds the built VST3 and LV2 bundles at paths fixed at compile time, loads them through the
 * framework's hosting and plays test signals through the instances. Creation goes from bundle to
 * class descriptions to one instance. A step that fails records a non-fatal test failure and hands
 * back null, so the calling test runs on and must check the pointer itself. The two signal helpers
 * count time at 48 kHz whatever rate the instance was created with.
 */
#include "host/HostedOstravel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/AudioFileFixtures.h"

namespace ostravel
{

namespace HostedOstravel
{
juce::File bundle()
{
    return juce::File(OSTRAVEL_VST3_BUNDLE);
}

juce::File lv2Bundle()
{
    return juce::File(OSTRAVEL_LV2_BUNDLE);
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

std::unique_ptr<juce::AudioPluginInstance> createLV2(double sampleRate, int blockSize)
{
    // The framework's LV2 hosting also searches ~/.lv2, where an installed copy of the plug-in
    // with the same URI would win. While the format is set up, the home folder is an empty one.
    const AudioFileFixtures::ScratchFolder emptyHome;
    const char* home = std::getenv("HOME");
    // Copied into a string of its own, since the `setenv` below may invalidate the pointer
    // `getenv` returned.
    const juce::String previousHome = home != nullptr ? home : "";
    setenv("HOME", emptyHome.folder.getFullPathName().toRawUTF8(), 1);
    juce::LV2PluginFormat format;
    setenv("HOME", previousHome.toRawUTF8(), 1);

    // An LV2 search path names folders that hold bundles, so the bundle's parent is searched, not
    // the bundle.
    const auto found = format.searchPathsForPlugins(
        juce::FileSearchPath(lv2Bundle().getParentDirectory().getFullPathName()), true, false);
    if (!found.contains(OSTRAVEL_LV2_URI))
    {
        ADD_FAILURE() << "no " << OSTRAVEL_LV2_URI << " among " << found.joinIntoString(", ");
        return {};
    }
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // The LV2 format identifies a plug-in by its URI, where the VST3 format takes a file path.
    format.findAllTypesForFile(descriptions, OSTRAVEL_LV2_URI);
    if (descriptions.size() != 1)
    {
        ADD_FAILURE() << descriptions.size() << " plug-in descriptions for " << OSTRAVEL_LV2_URI;
        return {};
    }

    juce::String error;
    // The instance holds the format's LV2 world itself: it outlives the format.
    auto instance = format.createInstanceFromDescription(*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "could not instantiate the LV2: " << error;
    return instance;
}

juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin, int note)
{
    constexpr int blockSize = 512;
    constexpr int blocks = 24;
    plugin.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> rendered(2, blockSize * blocks);
    // `processBlock` works in place, so the buffer needs the larger of the two channel counts: 2
    // inputs and 4 outputs take 4 channels.
    juce::AudioBuffer<float> buffer(
        std::max(plugin.getTotalNumOutputChannels(), plugin.getTotalNumInputChannels()), blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        // Without this the output of the block before would come back as this block's input.
        buffer.clear();
        plugin.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            rendered.copyFrom(channel, b * blockSize, buffer, channel, 0, blockSize);
    }
    plugin.releaseResources();
    return rendered;
}

juce::MidiBuffer beginBlockWithNoteAndTone(const juce::AudioPluginInstance& plugin,
                                           juce::AudioBuffer<float>& buffer, int block, int note)
{
    juce::MidiBuffer midi;
    if (block == 0)
        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
    buffer.clear();
    const int blockSize = buffer.getNumSamples();
    // The phase runs on the sample's position in the whole run, so the tone crosses block borders
    // unbroken. A cycle is 48 samples: a block of 512 ends 32 samples into one, and block 1 goes
    // on from sample 512. Every block of a run must therefore have the same size.
    for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(ch, i,
                             0.8f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                                1000.0 * (block * blockSize + i) / 48000.0)));
    return midi;
}

juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins. Names are compared as cut to 100 characters, and the instance keeps
    // ownership of the parameter returned.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}
} // namespace HostedOstravel
} // namespace ostravel
