#include <gtest/gtest.h>

#include "fuzz/RegressionSeeds.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

namespace ostravel
{

using namespace StateTestKit;

// Inputs the state-restore fuzzer stopped on. A restore must either refuse such a block and
// change nothing, or take it and save a block that reopens to the same kit.
namespace
{
juce::MemoryBlock blockOf(std::string_view bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

const RegressionSeeds::Seed& seedNamed(const char* name)
{
    for (const auto& seed : RegressionSeeds::all)
        if (std::string_view(seed.name) == name)
            return seed;
    throw std::runtime_error(std::string("no seed ") + name);
}

// The seed with its text edited in place; the bytes around the text stay as they are.
juce::MemoryBlock seedWithReplaced(const char* name, std::string_view from, std::string_view to)
{
    std::string bytes(seedNamed(name).bytes);
    const auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return blockOf(bytes);
}
} // namespace

TEST(StateRegression, EverySeedIsRefusedOrReopensToTheSameKit)
{
    for (const auto& seed : RegressionSeeds::all)
    {
        StandaloneInstrument first;
        fillDistinctKit(*first);
        const auto before = observe(*first);
        if (!restore(*first, blockOf(seed.bytes)))
        {
            EXPECT_TRUE(observe(*first) == before) << seed.name;
            continue;
        }

        const auto saved = stateOf(*first);
        StandaloneInstrument second;
        ASSERT_TRUE(restore(*second, saved)) << seed.name;
        expectSameSlots(slotsOf(*second), slotsOf(*first));
        expectSameSegments(segmentsOf(*second), segmentsOf(*first));
        EXPECT_EQ(parameterValues(*second), parameterValues(*first)) << seed.name;
        EXPECT_EQ(stateOf(*second), saved) << seed.name;
    }
}

TEST(StateRegression, AParameterValueGivenTwiceIsRefusedAndChangesNothing)
{
    StandaloneInstrument instrument;
    fillDistinctKit(*instrument);
    setLiveSwitches(*instrument);
    const auto before = observe(*instrument);

    EXPECT_FALSE(restore(*instrument, blockOf(seedNamed("state-roundtrip-duplicate-value").bytes)));
    EXPECT_TRUE(observe(*instrument) == before);
}

TEST(StateRegression, WithOneValueTheSameInputKeepsOnlyKnownEntriesAndReopens)
{
    // The first "value" was the one the checks read; alone, it is a plain number.
    const auto block = seedWithReplaced("state-roundtrip-duplicate-value",
                                        R"(value="0.6470" value="0.60600000619888%31")", R"(value="0.6470")");

    StandaloneInstrument first;
    fillDistinctKit(*first);
    const auto kept = first->parameters().value("tempo");
    ASSERT_TRUE(restore(*first, block));
    EXPECT_FLOAT_EQ(first->parameters().value("p10_loop"), 0.647f);
    EXPECT_FLOAT_EQ(first->parameters().value("master"), 5.0f);
    EXPECT_FLOAT_EQ(first->parameters().value("p17_reverse"), 1.0f);
    EXPECT_FLOAT_EQ(first->parameters().value("p0_reverse"), 0.0f) << "its entry names no parameter";
    EXPECT_FLOAT_EQ(first->parameters().value("tempo"), kept) << "no entry: the value stays";
    EXPECT_EQ(first->panel().currentBank(), 2);
    EXPECT_EQ(first->panel().selectedPad(), 21);
    EXPECT_EQ(first->sequences().copySongChain(), (std::vector<int>{7, 3, 3, 99, 0}));

    const auto saved = stateOf(*first);
    const std::string text(static_cast<const char*>(saved.getData()), saved.getSize());
    for (const char* dropped : {"filterr", "p1,_decay", "p0_reverse va", " lue="})
        EXPECT_EQ(text.find(dropped), std::string::npos) << dropped;

    StandaloneInstrument second;
    ASSERT_TRUE(restore(*second, saved));
    expectSameSlots(slotsOf(*second), slotsOf(*first));
    expectSameSegments(segmentsOf(*second), segmentsOf(*first));
    EXPECT_EQ(second->sequences().copySongChain(), first->sequences().copySongChain());
    EXPECT_EQ(parameterValues(*second), parameterValues(*first));
    EXPECT_EQ(stateOf(*second), saved);
}

// How the framework's parameter tree saves a value after a restore depends on the parameter's
// history; the plug-in saves what the tree holds.
TEST(StateRegression, AValueOutsideItsRangeSavesAsTheValueTheParameterHoldsWhateverCameBefore)
{
    const auto input = blockOf(seedNamed("state-history-out-of-range-switch").bytes);

    // Three instances whose "dynamics" switch has different histories: untouched, switched
    // off, and switched off and on again; each saved once since, as a host saves a project.
    Quarnel fresh;
    Quarnel switchedOff;
    switchedOff.instrument().parameters().setWithGesture("dynamics", 0.0f);
    Quarnel switchedBack;
    switchedBack.instrument().parameters().setWithGesture("dynamics", 0.0f);
    switchedBack.instrument().parameters().setWithGesture("dynamics", 1.0f);
    for (auto* processor : {&fresh, &switchedOff, &switchedBack})
        stateOf(*processor);

    juce::MemoryBlock first;
    for (auto* processor : {&fresh, &switchedOff, &switchedBack})
    {
        SCOPED_TRACE(processor == &fresh         ? "fresh"
                     : processor == &switchedOff ? "switched off"
                                                 : "switched back");
        ASSERT_TRUE(restore(*processor, input));
        EXPECT_EQ(processor->instrument().parameters().value("dynamics"), 1.0f);
        const auto saved = stateOf(*processor);
        if (first.isEmpty())
            first = saved;
        EXPECT_EQ(saved, first);
    }

    const auto document = StateTestKit::documentOf(fresh);
    const auto* entry = document->getChildByAttribute("id", "dynamics");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStringAttribute("value"), "1.0");
}

TEST(StateRegression, AnEntryWithoutValueSavesTheDefaultItGaveTheParameter)
{
    Quarnel source;
    auto document = StateTestKit::documentOf(source);
    for (auto* entry : document->getChildWithTagNameIterator("PARAM"))
        if (entry->getStringAttribute("id") == "p3_tune")
            entry->removeAttribute("value");

    Quarnel moved;
    moved.instrument().parameters().setWithGesture("p3_tune", 5.0f);
    Quarnel untouched;
    for (auto* processor : {&moved, &untouched})
    {
        ASSERT_TRUE(restore(*processor, wrap(*document)));
        EXPECT_EQ(processor->instrument().parameters().value("p3_tune"), 0.0f);
    }
    EXPECT_EQ(stateOf(moved), stateOf(untouched));
}
} // namespace ostravel
