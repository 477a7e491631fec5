#include <gtest/gtest.h>

#include <cstdlib>

#include "host/HostState.h"
#include "host/HostedOstravel.h"
#include "support/AudioFileFixtures.h"

namespace ostravel
{

// The plug-ins as the Debian package installs them (scripts/build-deb.sh), loaded through the
// framework's own hosting from a copy extracted from the package, and what the packaged
// standalone kept of a kit it was started with. The package test (tests/package/) builds the
// package, extracts it, runs the standalone, points OSTRAVEL_PACKAGED_ROOT at the copy (and
// OSTRAVEL_STANDALONE_SETTINGS, OSTRAVEL_STANDALONE_KIT at what the standalone saved and was
// given) and runs these alone; the host test run leaves them out, having no package.

namespace
{
juce::File packagedRoot()
{
    const char* root = std::getenv("OSTRAVEL_PACKAGED_ROOT");
    return root != nullptr ? juce::File(root) : juce::File();
}

// What a host shows of the buses, and a note played through them: the packaged copy is built
// in another tree (the release build, with the standalone) but must be the same instrument.
void expectTheBuiltInstrument(juce::AudioPluginInstance& packaged)
{
    EXPECT_EQ(packaged.getName(), "Ostravel");
    ASSERT_EQ(packaged.getBusCount(true), 1);
    ASSERT_EQ(packaged.getBusCount(false), 9);
    EXPECT_EQ(packaged.getBus(true, 0)->getName(), "Sample input");
    EXPECT_EQ(packaged.getBus(false, 0)->getName(), "Mix");
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(packaged.getBus(false, k)->getName(), "Channel " + juce::String(k));

    auto built = HostedOstravel::create(48000.0, 512);
    ASSERT_NE(built, nullptr);
    packaged.enableAllBuses();
    built->enableAllBuses();
    const auto fromPackage = HostedOstravel::renderNote(packaged, 38);
    const auto fromBuild = HostedOstravel::renderNote(*built, 38);
    ASSERT_GT(fromBuild.getMagnitude(0, 0, fromBuild.getNumSamples()), 0.01f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < fromBuild.getNumSamples(); ++i)
            ASSERT_EQ(fromPackage.getSample(channel, i), fromBuild.getSample(channel, i))
                << "channel " << channel << ", sample " << i;
}
} // namespace

TEST(PackagedPlugins, TheVST3FromThePackageLoadsAndPlaysAsTheBuiltOne)
{
    const auto root = packagedRoot();
    if (root == juce::File())
        GTEST_SKIP() << "OSTRAVEL_PACKAGED_ROOT is not set: the package test runs this";

    // The bundle layout hosts look for, in the system's VST3 folder.
    const auto bundle = root.getChildFile("usr/lib/vst3/Ostravel.vst3");
    ASSERT_TRUE(bundle.getChildFile("Contents/x86_64-linux/Ostravel.so").existsAsFile())
        << bundle.getFullPathName();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, bundle.getFullPathName());
    ASSERT_EQ(descriptions.size(), 1);
    EXPECT_EQ(descriptions[0]->name, "Ostravel");
    EXPECT_TRUE(descriptions[0]->isInstrument);
    EXPECT_EQ(descriptions[0]->fileOrIdentifier, bundle.getFullPathName());

    juce::String error;
    auto packaged = format.createInstanceFromDescription(*descriptions[0], 48000.0, 512, error);
    ASSERT_NE(packaged, nullptr) << error;
    expectTheBuiltInstrument(*packaged);
}

TEST(PackagedPlugins, TheLV2FromThePackageLoadsAndPlaysAsTheBuiltVST3)
{
    const auto root = packagedRoot();
    if (root == juce::File())
        GTEST_SKIP() << "OSTRAVEL_PACKAGED_ROOT is not set: the package test runs this";

    // The framework's LV2 hosting always searches ~/.lv2 and /usr/lib/lv2 as well, where an
    // installed copy with the same URI would be the one loaded. The home folder is an empty one
    // while the format is set up; a copy installed in the system cannot be told apart.
    const juce::File installed("/usr/lib/lv2/Ostravel.lv2");
    if (installed.exists())
        GTEST_SKIP() << "Ostravel is installed in " << installed.getFullPathName()
                     << ": the framework's LV2 hosting would load that copy, not the package's";

    const auto folder = root.getChildFile("usr/lib/lv2");
    ASSERT_TRUE(folder.getChildFile("Ostravel.lv2/manifest.ttl").existsAsFile()) << folder.getFullPathName();

    AudioFileFixtures::ScratchFolder emptyHome;
    const char* home = std::getenv("HOME");
    const juce::String previousHome = home != nullptr ? home : "";
    setenv("HOME", emptyHome.folder.getFullPathName().toRawUTF8(), 1);
    juce::LV2PluginFormat format;
    setenv("HOME", previousHome.toRawUTF8(), 1);

    const auto found =
        format.searchPathsForPlugins(juce::FileSearchPath(folder.getFullPathName()), true, false);
    ASSERT_TRUE(found.contains(OSTRAVEL_LV2_URI)) << found.joinIntoString(", ");
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, OSTRAVEL_LV2_URI);
    ASSERT_EQ(descriptions.size(), 1);

    juce::String error;
    auto packaged = format.createInstanceFromDescription(*descriptions[0], 48000.0, 512, error);
    ASSERT_NE(packaged, nullptr) << error;
    expectTheBuiltInstrument(*packaged);
}
// The standalone, started with a kit file and stopped with Ctrl+C, saved its state: that state
// is the kit's, so it plays as the kit does and not as the demo kit.
TEST(PackagedPlugins, TheStandaloneStartedWithAKitKeepsThatKit)
{
    const char* settingsPath = std::getenv("OSTRAVEL_STANDALONE_SETTINGS");
    const char* kitPath = std::getenv("OSTRAVEL_STANDALONE_KIT");
    if (settingsPath == nullptr || kitPath == nullptr)
        GTEST_SKIP()
            << "OSTRAVEL_STANDALONE_SETTINGS and OSTRAVEL_STANDALONE_KIT are not set: the package test "
               "runs this";

    // The framework's standalone window keeps the processor's state in the settings file.
    const auto settings = juce::parseXML(juce::File(settingsPath));
    ASSERT_NE(settings, nullptr) << settingsPath;
    juce::String saved;
    for (const auto* value : settings->getChildWithTagNameIterator("VALUE"))
        if (value->getStringAttribute("name") == "filterState")
            saved = value->getStringAttribute("val");
    juce::MemoryBlock state;
    ASSERT_TRUE(state.fromBase64Encoding(saved)) << "no saved state in " << settingsPath;
    juce::MemoryBlock kit;
    ASSERT_TRUE(juce::File(kitPath).loadFileAsData(kit)) << kitPath;

    auto fromStandalone = HostedOstravel::create(48000.0, 512);
    auto fromKit = HostedOstravel::create(48000.0, 512);
    auto demo = HostedOstravel::create(48000.0, 512);
    ASSERT_TRUE(fromStandalone != nullptr && fromKit != nullptr && demo != nullptr);
    // Each state block goes to the hosted plug-in inside the host's own state, as a host that
    // opens a project restores it.
    const auto restore = [](juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
    {
        const auto project = HostState(hostStateOf(plugin)).withKitBytes(block);
        plugin.setStateInformation(project.getData(), static_cast<int>(project.getSize()));
    };
    restore(*fromStandalone, state);
    restore(*fromKit, kit);

    bool unlikeTheDemo = false;
    // Every pad, since a kit may leave some as the demo kit has them.
    for (int note = 36; note < 68; ++note)
    {
        const auto played = HostedOstravel::renderNote(*fromStandalone, note);
        const auto wanted = HostedOstravel::renderNote(*fromKit, note);
        const auto demoPlayed = HostedOstravel::renderNote(*demo, note);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < wanted.getNumSamples(); ++i)
            {
                ASSERT_EQ(played.getSample(channel, i), wanted.getSample(channel, i))
                    << "note " << note << ", channel " << channel << ", sample " << i;
                unlikeTheDemo =
                    unlikeTheDemo || wanted.getSample(channel, i) != demoPlayed.getSample(channel, i);
            }
    }
    EXPECT_TRUE(unlikeTheDemo)
        << "the kit plays as the demo kit does: it cannot tell an opened kit from none";
}
} // namespace ostravel
