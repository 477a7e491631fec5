#include <gtest/gtest.h>

#include <map>

#include "host/HostedOstravel.h"

namespace ostravel
{

// A host leaves the ports of the buses it has switched off unconnected: the framework's LV2
// hosting connects them to nothing (a null buffer) and its VST3 hosting hands over null channel
// pointers. The instrument plays on through every such layout in both formats, reading an
// unconnected input as silence and writing no unconnected output.

namespace
{
using Set = juce::AudioChannelSet;

// The buses a host switches on besides "Mix".
struct Connection
{
    const char* what;
    bool sampleInput;
    bool directOutputs;
};

constexpr Connection connections[] = {
    {"the host's defaults: side input and direct outputs off", false, false},
    {"side input off, direct outputs on", false, true},
    {"side input on, direct outputs off", true, false},
    {"every bus on", true, true},
};

void connect(juce::AudioPluginInstance& plugin, const Connection& connection)
{
    auto layout = plugin.getBusesLayout();
    layout.inputBuses.getReference(0) = connection.sampleInput ? Set::stereo() : Set::disabled();
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference(bus) = connection.directOutputs ? Set::mono() : Set::disabled();
    ASSERT_TRUE(plugin.setBusesLayout(layout)) << connection.what;
}

// Every enabled output bus, by name, over 24 blocks of 256 samples with pad A2 struck in the
// first one and a loud 1 kHz tone on the side input when it is connected.
std::map<juce::String, juce::AudioBuffer<float>> renderBuses(juce::AudioPluginInstance& plugin)
{
    constexpr int blockSize = 256;
    constexpr int blocks = 24;
    plugin.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(
        std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);

    std::map<juce::String, juce::AudioBuffer<float>> rendered;
    for (int bus = 0; bus < plugin.getBusCount(false); ++bus)
        if (const auto* output = plugin.getBus(false, bus); output->isEnabled())
            rendered[output->getName()].setSize(output->getNumberOfChannels(), blockSize * blocks);

    for (int b = 0; b < blocks; ++b)
    {
        auto midi = HostedOstravel::beginBlockWithNoteAndTone(plugin, buffer, b, 37);
        plugin.processBlock(buffer, midi);
        for (int bus = 0; bus < plugin.getBusCount(false); ++bus)
        {
            const auto* output = plugin.getBus(false, bus);
            if (!output->isEnabled())
                continue;
            const auto busBuffer = plugin.getBusBuffer(buffer, false, bus);
            auto& target = rendered[output->getName()];
            for (int ch = 0; ch < busBuffer.getNumChannels(); ++ch)
                target.copyFrom(ch, b * blockSize, busBuffer, ch, 0, blockSize);
        }
    }
    plugin.releaseResources();
    return rendered;
}
} // namespace

TEST(HostedPorts, BothFormatsPlayANoteWithAnyBusLeftUnconnected)
{
    for (const auto& connection : connections)
    {
        SCOPED_TRACE(connection.what);
        auto lv2 = HostedOstravel::createLV2(48000.0, 256);
        auto vst3 = HostedOstravel::create(48000.0, 256);
        ASSERT_NE(lv2, nullptr);
        ASSERT_NE(vst3, nullptr);
        connect(*lv2, connection);
        connect(*vst3, connection);
        ASSERT_EQ(vst3->getTotalNumInputChannels(), connection.sampleInput ? 2 : 0);
        ASSERT_EQ(lv2->getTotalNumInputChannels(), connection.sampleInput ? 2 : 0);

        const auto fromLv2 = renderBuses(*lv2);
        const auto fromVst3 = renderBuses(*vst3);
        ASSERT_EQ(fromVst3.size(), connection.directOutputs ? 9u : 1u);
        ASSERT_EQ(fromLv2.size(), fromVst3.size());

        // Pad A2 sounds in the Mix, and on its own direct output when that is connected.
        const auto& mix = fromVst3.at("Mix");
        EXPECT_GT(mix.getMagnitude(0, 0, mix.getNumSamples()), 0.01f);
        if (connection.directOutputs)
        {
            const auto& channel2 = fromVst3.at("Channel 2");
            EXPECT_GT(channel2.getMagnitude(0, 0, channel2.getNumSamples()), 0.01f);
        }

        // The two formats give the same samples on every connected bus.
        for (const auto& [name, expected] : fromVst3)
        {
            ASSERT_EQ(fromLv2.count(name), 1u) << name;
            const auto& heard = fromLv2.at(name);
            ASSERT_EQ(heard.getNumChannels(), expected.getNumChannels()) << name;
            for (int ch = 0; ch < expected.getNumChannels(); ++ch)
                for (int i = 0; i < expected.getNumSamples(); ++i)
                    ASSERT_EQ(heard.getSample(ch, i), expected.getSample(ch, i))
                        << name << " channel " << ch << " sample " << i;
        }
    }
}
} // namespace ostravel
