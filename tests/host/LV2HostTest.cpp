#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "host/HostedOstravel.h"

namespace ostravel
{

// The LV2 bundle beside the VST3: its manifest names the plug-in, and the framework's own LV2
// hosting loads and plays it.

TEST(HostedLV2, TheBundleIsBuiltAndItsManifestNamesThePlugin)
{
    const auto bundle = HostedOstravel::lv2Bundle();
    ASSERT_TRUE(bundle.isDirectory()) << bundle.getFullPathName();
    EXPECT_TRUE(bundle.getChildFile("libOstravel.so").existsAsFile());

    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    const juce::String uri = OSTRAVEL_LV2_URI;
    EXPECT_TRUE(uri.startsWith("https://")) << uri;
    EXPECT_TRUE(manifest.contains("<" + uri + ">\n\ta lv2:Plugin ;\n\tlv2:binary <libOstravel.so> ;"))
        << manifest;

    const auto description = bundle.getChildFile("dsp.ttl").loadFileAsString();
    const auto plugin = description.fromFirstOccurrenceOf("\n<" + uri + ">\n", false, false)
                            .upToFirstOccurrenceOf("\n\n", false, false);
    EXPECT_TRUE(plugin.contains("\ta lv2:InstrumentPlugin , doap:Project ;\n")) << plugin;
    EXPECT_TRUE(plugin.contains("\tdoap:name \"Ostravel\" ;\n")) << plugin;
}

TEST(HostedLV2, TheFrameworksLV2HostingLoadsThePluginAndItPlaysAsTheVST3Does)
{
    auto lv2 = HostedOstravel::createLV2(48000.0, 512);
    ASSERT_NE(lv2, nullptr);
    const auto description = lv2->getPluginDescription();
    EXPECT_EQ(description.name, "Ostravel");
    EXPECT_TRUE(description.isInstrument);
    auto vst3 = HostedOstravel::create(48000.0, 512);
    ASSERT_NE(vst3, nullptr);

    // The instrument's 271 parameters and the client's bypass switch, each also a parameter of
    // the VST3 (whose client adds parameters for MIDI controllers as well).
    std::set<juce::String> vst3Names;
    for (auto* parameter : vst3->getParameters())
        vst3Names.insert(parameter->getName(100));
    std::set<juce::String> lv2Names;
    for (auto* parameter : lv2->getParameters())
    {
        lv2Names.insert(parameter->getName(100));
        EXPECT_EQ(vst3Names.count(parameter->getName(100)), 1u) << parameter->getName(100);
    }
    EXPECT_EQ(lv2Names.size(), 272u);

    // Every bus connected (the host's own defaults are HostedPorts' cases).
    lv2->enableAllBuses();
    const auto fromLv2 = HostedOstravel::renderNote(*lv2, 37);
    const auto fromVst3 = HostedOstravel::renderNote(*vst3, 37);
    ASSERT_GT(fromVst3.getMagnitude(0, 0, fromVst3.getNumSamples()), 0.01f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < fromVst3.getNumSamples(); ++i)
            ASSERT_EQ(fromLv2.getSample(channel, i), fromVst3.getSample(channel, i)) << "sample " << i;
}

// What a host shows of the two formats is the same: the buses by name and size, and every
// choice and switch with the same number of positions and the same text at each of them (the
// LV2 host reads the positions from the description's labelled points and places them by
// their values, so a point at the wrong value shows the wrong text).
TEST(HostedLV2, ShowsTheBusesAndEveryChoiceAsTheVST3Does)
{
    auto lv2 = HostedOstravel::createLV2();
    auto vst3 = HostedOstravel::create();
    ASSERT_NE(lv2, nullptr);
    ASSERT_NE(vst3, nullptr);

    for (const bool isInput : {true, false})
    {
        const auto buses = [isInput](juce::AudioPluginInstance& plugin)
        {
            std::set<std::pair<juce::String, int>> named;
            for (int bus = 0; bus < plugin.getBusCount(isInput); ++bus)
                named.insert({plugin.getBus(isInput, bus)->getName(),
                              plugin.getBus(isInput, bus)->getLastEnabledLayout().size()});
            return named;
        };
        EXPECT_EQ(buses(*lv2), buses(*vst3)) << (isInput ? "inputs" : "outputs");
        EXPECT_EQ(buses(*vst3).size(), isInput ? 1u : 9u);
    }

    std::map<juce::String, juce::AudioProcessorParameter*> vst3Parameters;
    for (auto* parameter : vst3->getParameters())
        vst3Parameters[parameter->getName(100)] = parameter;

    int compared = 0;
    for (auto* parameter : lv2->getParameters())
    {
        if (!parameter->isDiscrete() || parameter == lv2->getBypassParameter())
            continue;
        const auto name = parameter->getName(100);
        SCOPED_TRACE(name);
        ASSERT_EQ(vst3Parameters.count(name), 1u);
        const auto* vst3Parameter = vst3Parameters.at(name);
        ++compared;
        const int positions = parameter->getNumSteps();
        ASSERT_EQ(positions, vst3Parameter->getNumSteps());
        ASSERT_GE(positions, 2);
        for (int position = 0; position < positions; ++position)
        {
            const float value = static_cast<float>(position) / static_cast<float>(positions - 1);
            EXPECT_EQ(parameter->getText(value, 100), vst3Parameter->getText(value, 100))
                << "position " << position;
        }
        EXPECT_EQ(parameter->getText(parameter->getDefaultValue(), 100),
                  vst3Parameter->getText(vst3Parameter->getDefaultValue(), 100));
    }
    // Swing's six and the switches: every bool of the layout and Swing.
    EXPECT_GT(compared, 1);
    auto* swing = HostedOstravel::parameterNamed(*lv2, "Swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->getNumSteps(), 6);
    EXPECT_EQ(swing->getText(swing->getDefaultValue(), 100), "58%");
}

// The library's entry point hands the host the framework's instance itself, with its state
// interface: what the host saves of a changed instance, a fresh one takes back, and then saves
// the same again.
TEST(HostedLV2, AProjectSavedByTheHostRestoresThePlugin)
{
    auto saved = HostedOstravel::createLV2();
    ASSERT_NE(saved, nullptr);
    auto* swing = HostedOstravel::parameterNamed(*saved, "Swing");
    ASSERT_NE(swing, nullptr);
    swing->setValueNotifyingHost(1.0f);
    // The host sends the change to the plug-in with the next block.
    saved->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(saved->getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    saved->processBlock(buffer, midi);
    juce::MemoryBlock project;
    saved->getStateInformation(project);
    ASSERT_GT(project.getSize(), 0u);

    auto restored = HostedOstravel::createLV2();
    ASSERT_NE(restored, nullptr);
    juce::MemoryBlock fresh;
    restored->getStateInformation(fresh);
    ASSERT_NE(fresh, project) << "the change is not in the saved project";

    restored->setStateInformation(project.getData(), static_cast<int>(project.getSize()));
    juce::MemoryBlock again;
    restored->getStateInformation(again);
    EXPECT_EQ(again, project);
}
} // namespace ostravel
