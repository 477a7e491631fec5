#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "host/HostedOstravel.h"
#include "support/AudioFileFixtures.h"

namespace ostravel
{

// The LV2 bundle beside the VST3: its manifest names the plug-in, and the framework's own LV2
// hosting loads and plays it.

namespace
{
juce::File lv2Bundle()
{
    return juce::File(OSTRAVEL_LV2_BUNDLE);
}

// The framework's LV2 hosting also searches ~/.lv2, where an installed copy of the plug-in with
// the same URI would win. While the format is set up, the home folder is an empty one.
class LV2FormatWithoutInstalledPlugins
{
public:
    LV2FormatWithoutInstalledPlugins()
    {
        const char* home = std::getenv("HOME");
        previousHome = home != nullptr ? home : "";
        setenv("HOME", emptyHome.folder.getFullPathName().toRawUTF8(), 1);
        format = std::make_unique<juce::LV2PluginFormat>();
        setenv("HOME", previousHome.toRawUTF8(), 1);
    }

    juce::LV2PluginFormat& operator*() { return *format; }

private:
    AudioFileFixtures::ScratchFolder emptyHome;
    juce::String previousHome;
    std::unique_ptr<juce::LV2PluginFormat> format;
};

} // namespace

TEST(HostedLV2, TheBundleIsBuiltAndItsManifestNamesThePlugin)
{
    const auto bundle = lv2Bundle();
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
    EXPECT_TRUE(plugin.contains("\ta lv2:InstrumentPlugin ;\n")) << plugin;
    EXPECT_TRUE(plugin.contains("\tdoap:name \"Ostravel\" ;\n")) << plugin;
}

TEST(HostedLV2, TheFrameworksLV2HostingLoadsThePluginAndItPlaysAsTheVST3Does)
{
    LV2FormatWithoutInstalledPlugins format;
    const auto found = (*format).searchPathsForPlugins(
        juce::FileSearchPath(lv2Bundle().getParentDirectory().getFullPathName()), true, false);
    ASSERT_TRUE(found.contains(OSTRAVEL_LV2_URI)) << found.joinIntoString(", ");

    juce::OwnedArray<juce::PluginDescription> descriptions;
    (*format).findAllTypesForFile(descriptions, OSTRAVEL_LV2_URI);
    ASSERT_EQ(descriptions.size(), 1);
    EXPECT_EQ(descriptions[0]->name, "Ostravel");
    EXPECT_TRUE(descriptions[0]->isInstrument);

    juce::String error;
    auto lv2 = (*format).createInstanceFromDescription(*descriptions[0], 48000.0, 512, error);
    ASSERT_NE(lv2, nullptr) << error;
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

    // The framework's LV2 client reads every input port, so every bus is connected.
    lv2->enableAllBuses();
    const auto fromLv2 = HostedOstravel::renderNote(*lv2, 37);
    const auto fromVst3 = HostedOstravel::renderNote(*vst3, 37);
    ASSERT_GT(fromVst3.getMagnitude(0, 0, fromVst3.getNumSamples()), 0.01f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < fromVst3.getNumSamples(); ++i)
            ASSERT_EQ(fromLv2.getSample(channel, i), fromVst3.getSample(channel, i)) << "sample " << i;
}
} // namespace ostravel
