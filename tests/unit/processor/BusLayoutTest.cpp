/*
 * Checks which bus layouts the processor accepts and which buses it starts with. The layouts are
 * plain values put together by hand and passed to a query, so no audio is prepared or rendered.
 * Acceptance runs from a table of named cases, while the declared buses are read from a newly
 * built processor.
 */
#include <gtest/gtest.h>

#include "processor/Quarnel.h"

namespace ostravel
{

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout makeLayout(Set input, Set mix, std::vector<Set> directs)
{
    // Order matters: the mix becomes output bus 0 and directs[k] output bus k + 1. A disabled set
    // is still added as a bus without channels, which differs from having no bus.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(input);
    layout.outputBuses.add(mix);
    for (const auto& set : directs)
        layout.outputBuses.add(set);
    return layout;
}

std::vector<Set> allDirects(Set set)
{
    return std::vector<Set>(8, set);
}

struct LayoutCase
{
    const char* what;
    juce::AudioProcessor::BusesLayout layout;
    bool accepted;
};
} // namespace

TEST(BusLayout, AcceptsAndRejectsTheDocumentedLayouts)
{
    auto oneStereoDirect = allDirects(Set::mono());
    // Index 3 is output bus 4 in the finished layout. The other seven stay mono, so a check that
    // looked only at the first direct would fail this case.
    oneStereoDirect[3] = Set::stereo();

    juce::AudioProcessor::BusesLayout noBuses;
    juce::AudioProcessor::BusesLayout noInputBus;
    noInputBus.outputBuses.add(Set::stereo());

    const LayoutCase cases[] = {
        {"stereo mix, input off, directs off",
         makeLayout(Set::disabled(), Set::stereo(), allDirects(Set::disabled())), true},
        {"stereo mix, mono input", makeLayout(Set::mono(), Set::stereo(), allDirects(Set::disabled())), true},
        {"stereo mix, stereo input, mono directs",
         makeLayout(Set::stereo(), Set::stereo(), allDirects(Set::mono())), true},
        {"mix alone, no further buses", makeLayout(Set::disabled(), Set::stereo(), {}), true},
        {"no input bus at all", noInputBus, true},
        {"mono mix", makeLayout(Set::disabled(), Set::mono(), allDirects(Set::disabled())), false},
        {"disabled mix", makeLayout(Set::stereo(), Set::disabled(), allDirects(Set::disabled())), false},
        {"5.1 mix", makeLayout(Set::disabled(), Set::create5point1(), {}), false},
        {"no buses at all", noBuses, false},
        {"5.1 input", makeLayout(Set::create5point1(), Set::stereo(), allDirects(Set::disabled())), false},
        {"discrete 3-channel input", makeLayout(Set::discreteChannels(3), Set::stereo(), {}), false},
        {"a stereo direct output", makeLayout(Set::stereo(), Set::stereo(), oneStereoDirect), false},
    };

    // One processor serves every case because the query is const and applies no layout.
    Quarnel processor;
    for (const auto& c : cases)
        EXPECT_EQ(processor.isBusesLayoutSupported(c.layout), c.accepted) << c.what;
}

TEST(BusLayout, FurtherInputBusesAreNotExamined)
{
    auto layout = makeLayout(Set::stereo(), Set::stereo(), allDirects(Set::mono()));
    // This sits at input index 1; the table's wide sets are rejected at index 0.
    layout.inputBuses.add(Set::create7point1());
    Quarnel processor;
    EXPECT_TRUE(processor.isBusesLayoutSupported(layout));
}

TEST(BusLayout, DeclaresTheBusesWithTheirDefaultActivation)
{
    Quarnel processor;
    // These counts are asserted because getBus returns null for a missing index and the pointers
    // below are dereferenced. Nine is the mix plus eight directs.
    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 9);

    auto* input = processor.getBus(true, 0);
    EXPECT_EQ(input->getName(), "Sample input");
    // The default layout is stereo even though the bus starts disabled.
    EXPECT_EQ(input->getDefaultLayout(), Set::stereo());
    EXPECT_FALSE(input->isEnabledByDefault());
    EXPECT_FALSE(input->isEnabled());

    auto* mix = processor.getBus(false, 0);
    EXPECT_EQ(mix->getName(), "Mix");
    EXPECT_EQ(mix->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE(mix->isEnabledByDefault());
    EXPECT_TRUE(mix->isEnabled());

    // Bus 0 is the mix, so k is both bus index and channel number.
    for (int k = 1; k <= 8; ++k)
    {
        auto* direct = processor.getBus(false, k);
        EXPECT_EQ(direct->getName(), "Channel " + juce::String(k));
        EXPECT_EQ(direct->getDefaultLayout(), Set::mono());
        EXPECT_FALSE(direct->isEnabledByDefault());
        EXPECT_FALSE(direct->isEnabled());
    }
    EXPECT_FALSE(processor.canAddBus(true));
    EXPECT_FALSE(processor.canRemoveBus(false));
}
} // namespace ostravel
