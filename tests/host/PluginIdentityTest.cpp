/*
 * Checks what a host sees of the built VST3, from its class description and factory data to a
 * created instance's MIDI abilities, parameters, buses and layouts. The parameter test walks the
 * plug-in's list against a table spelled out here, so a changed name, default or position in the
 * plug-in has to be matched in that table. The factory test goes around the framework's hosting
 * and drives the module's entry points itself. The tests that need an instance each create their
 * own, so none relies on state left by another.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/HostedOstravel.h"

// The VST3 SDK's interface headers, as the framework's own VST3 code includes them: with the
// warnings they raise under the project's flags silenced.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor", "-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace ostravel
{

namespace
{
// The bank letter is slot / 8 and the pad number slot % 8 + 1, so slot 0 gives "A1" and slot 17
// gives "C2". The slot must stay within 0..31: 32 would already pick the terminating null of
// "ABCD".
juce::String bankPadName(int slot)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>("ABCD"[slot / 8])) +
           juce::String(slot % 8 + 1);
}

struct ExpectedParameter
{
    juce::String name;
    float normalisedDefault;
};

// What a host must see, written out from the published parameter table: names, and defaults
// in the 0..1 form VST3 carries.
std::vector<ExpectedParameter> expectedParameters()
{
    // Linear mapping onto 0..1: a tempo of 94 in 40..240 becomes 54 / 200 = 0.27.
    auto norm = [](float value, float minimum, float maximum)
    { return (value - minimum) / (maximum - minimum); };
    // Order matters as much as content, because the test pairs entry i with the plug-in's
    // parameter i. These 15 come first, at indices 0 to 14.
    std::vector<ExpectedParameter> expected{
        {"Master", norm(-8.0f, -36.0f, 6.0f)},
        {"Input gain", 0.5f},
        {"Tempo", norm(94.0f, 40.0f, 240.0f)},
        {"Segment", 0.0f},
        {"Swing", 0.4f},
        {"Host sync", 0.0f},
        {"Song chain", 0.0f},
        {"Dynamics", 1.0f},
        {"Output filters", 1.0f},
        {"Direct outputs unfiltered", 0.0f},
        {"Paired dynamic allocation", 0.0f},
        {"Dynamic filter initial Hz", norm(9000.0f, 800.0f, 12000.0f)},
        {"Dynamic filter resonance", norm(0.08f, 0.0f, 0.9f)},
        {"Dynamic filter decay", norm(0.22f, 0.02f, 2.0f)},
        {"Capture speed", norm(1.0f, 0.5f, 2.0f)},
    };
    for (int slot = 0; slot < 32; ++slot)
    {
        const auto pad = bankPadName(slot) + " ";
        expected.push_back({pad + "Level", 0.8f});
        expected.push_back({pad + "Tune", 0.5f});
        expected.push_back({pad + "Decay", 1.0f});
        // The default output follows the pad's place in its bank, so the four banks repeat the
        // same eight values: slot 10 (B3) gives output 3, normalised to 2 / 7.
        expected.push_back({pad + "Output", norm(static_cast<float>(slot % 8 + 1), 1.0f, 8.0f)});
        expected.push_back({pad + "Start", 0.0f});
        expected.push_back({pad + "End", 1.0f});
        expected.push_back({pad + "Loop length", 0.0f});
    }
    // A loop of its own, since the Reverse switches come after the other parameters of all 32
    // pads. They start at index 15 + 32 * 7 = 239; moved into the loop above, they would shift
    // nearly every pad entry.
    for (int slot = 0; slot < 32; ++slot)
        expected.push_back({bankPadName(slot) + " Reverse", 0.0f});
    return expected;
}
} // namespace

TEST(HostedPlugin, PublishesOneInstrumentClass)
{
    const auto descriptions = HostedOstravel::describe();
    ASSERT_EQ(descriptions.size(), 1);
    const auto& d = *descriptions[0];
    EXPECT_EQ(d.name, "Ostravel");
    EXPECT_EQ(d.manufacturerName, "Wexbrook");
    EXPECT_EQ(d.version, "1.0.0");
    EXPECT_EQ(d.pluginFormatName, "VST3");
    EXPECT_TRUE(d.isInstrument);
    EXPECT_TRUE(d.category.contains("Instrument")) << d.category;
    EXPECT_TRUE(d.category.contains("Synth")) << d.category;
    EXPECT_EQ(d.numInputChannels, 0); // the side input is off until the host enables it
    EXPECT_EQ(d.numOutputChannels, 2);
}

// The maker as a host shows it before it creates any plug-in: the VST3 factory's vendor, homepage
// and address, read from the built module through its entry points as a host reads them.
TEST(HostedPlugin, ItsFactoryNamesTheMakerWithHomepageAndAddress)
{
    const auto binary = juce::File(OSTRAVEL_VST3_BUNDLE).getChildFile("Contents/x86_64-linux/Ostravel.so");
    // RTLD_NOW resolves the module's symbols at load, so a missing one fails here and not in the
    // middle of a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded
    // afterwards.
    void* module = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
    const auto exit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
    const auto factoryOf =
        reinterpret_cast<Steinberg::IPluginFactory* (*)()>(dlsym(module, "GetPluginFactory"));
    ASSERT_TRUE(entry != nullptr && exit != nullptr && factoryOf != nullptr);
    // The module has to be entered, with its own dlopen handle, before the factory is asked for.
    ASSERT_TRUE(entry(module));

    auto* factory = factoryOf();
    ASSERT_NE(factory, nullptr);
    Steinberg::PFactoryInfo info;
    // From here on the checks are EXPECTs, so a mismatch still reaches the release, exit and
    // dlclose below.
    EXPECT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "Wexbrook");
    EXPECT_STREQ(info.url, OSTRAVEL_HOMEPAGE);
    EXPECT_STREQ(info.email, OSTRAVEL_SUPPORT_EMAIL);

    // Teardown runs in reverse order: the factory's code lives in the module, so its reference
    // goes first, then ModuleExit, and the unloading last.
    factory->release();
    EXPECT_TRUE(exit());
    dlclose(module);
}

TEST(HostedPlugin, TakesAndSendsMidiAndReportsItsTail)
{
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Ostravel");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_TRUE(plugin->producesMidi());
    EXPECT_TRUE(plugin->hasEditor());

    plugin->prepareToPlay(48000.0, 512);
    EXPECT_NEAR(plugin->getTailLengthSeconds(), 5.0, 1e-9);
    plugin->releaseResources();
}

TEST(HostedPlugin, ExposesTheParametersInLayoutOrder)
{
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);

    const auto expected = expectedParameters();
    // 15 + 32 * 7 + 32 = 271. A slip in the table stops the test here instead of showing up as a
    // run of shifted names.
    ASSERT_EQ(expected.size(), 271u);
    const auto& params = plugin->getParameters();
    // At least 271, as the wrapper adds more behind them; the check also keeps the indexing below
    // in range.
    ASSERT_GE(params.size(), 271);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* p = params[static_cast<int>(i)];
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(p->getName(100), expected[i].name);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_NEAR(p->getDefaultValue(), expected[i].normalisedDefault, 1e-5);
        // A fresh instance must also stand at its defaults, not just report them.
        EXPECT_NEAR(p->getValue(), expected[i].normalisedDefault, 1e-5);
    }

    // Beside the 271: the client's own bypass switch, then the controller parameters through
    // which VST3 hosts deliver MIDI controllers (120 and 123 among them); those are not automatable.
    int bypassCount = 0;
    for (int i = 271; i < params.size(); ++i)
    {
        if (params[i] == plugin->getBypassParameter())
            ++bypassCount;
        else
            EXPECT_FALSE(params[i]->isAutomatable()) << params[i]->getName(100);
    }
    // Finding it once shows that the bypass exists and comes after the plug-in's own parameters;
    // without one the count would stay 0.
    EXPECT_EQ(bypassCount, 1);
}

TEST(HostedPlugin, BusesAndTheirDefaultActivation)
{
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 9);

    auto* input = plugin->getBus(true, 0);
    EXPECT_EQ(input->getName(), "Sample input");
    EXPECT_FALSE(input->isEnabled());
    // A disabled bus has no channels at present, so the check looks at the layout it would take
    // when enabled.
    EXPECT_EQ(input->getLastEnabledLayout(), juce::AudioChannelSet::stereo());

    auto* mix = plugin->getBus(false, 0);
    EXPECT_EQ(mix->getName(), "Mix");
    EXPECT_TRUE(mix->isEnabled());
    EXPECT_EQ(mix->getCurrentLayout(), juce::AudioChannelSet::stereo());

    // Output bus 0 is the Mix, which makes bus k the one for Channel k.
    for (int k = 1; k <= 8; ++k)
    {
        auto* direct = plugin->getBus(false, k);
        EXPECT_EQ(direct->getName(), "Channel " + juce::String(k));
        EXPECT_FALSE(direct->isEnabled());
        EXPECT_EQ(direct->getLastEnabledLayout(), juce::AudioChannelSet::mono());
    }
}

TEST(HostedPlugin, AcceptsOnlyTheSupportedLayouts)
{
    using Set = juce::AudioChannelSet;
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);

    // Builds one input and nine outputs, matching the plug-in's bus counts. The default
    // stereoDirect of -1 matches no k, leaving the direct outputs alike; passing 4 makes Channel 4
    // alone stereo.
    auto layoutWith = [&](Set input, Set mix, Set directs, int stereoDirect = -1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(input);
        layout.outputBuses.add(mix);
        for (int k = 1; k <= 8; ++k)
            layout.outputBuses.add(k == stereoDirect ? Set::stereo() : directs);
        return layout;
    };

    struct Case
    {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    // Each refused row has one bus of the wrong width, while the others hold values that also
    // occur in accepted rows, so the refusal points at that bus.
    const Case cases[] = {
        {"defaults", layoutWith(Set::disabled(), Set::stereo(), Set::disabled()), true},
        {"mono input, all directs", layoutWith(Set::mono(), Set::stereo(), Set::mono()), true},
        {"stereo input, all directs", layoutWith(Set::stereo(), Set::stereo(), Set::mono()), true},
        {"mono mix", layoutWith(Set::disabled(), Set::mono(), Set::disabled()), false},
        {"5.1 input", layoutWith(Set::create5point1(), Set::stereo(), Set::disabled()), false},
        {"stereo Channel 4", layoutWith(Set::disabled(), Set::stereo(), Set::mono(), 4), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin->checkBusesLayoutSupported(c.layout), c.accepted) << c.what;

    // An accepted layout really takes effect.
    ASSERT_TRUE(plugin->setBusesLayout(layoutWith(Set::stereo(), Set::stereo(), Set::mono())));
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 2);
    // Two channels of the Mix plus eight mono direct outputs.
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 10);
}
} // namespace ostravel
