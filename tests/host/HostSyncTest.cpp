#include <gtest/gtest.h>

#include "host/HostedOstravel.h"
#include "support/ManualPlayHead.h"
#include "support/VoiceRestarts.h"

namespace ostravel
{

using HostedOstravel::parameterNamed;

TEST(HostedSequencer, DemoSegmentFollowsTheHostTransport)
{
    auto plugin = HostedOstravel::create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);

    // "Channel 1" and "Channel 2" on, carrying the kick's and the snare's voices unfiltered.
    auto layout = plugin->getBusesLayout();
    layout.outputBuses.getReference(1) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference(2) = juce::AudioChannelSet::mono();
    ASSERT_TRUE(plugin->setBusesLayout(layout));
    ASSERT_EQ(plugin->getTotalNumOutputChannels(), 4);

    for (const char* name : {"Host sync", "Direct outputs unfiltered"})
        if (auto* p = parameterNamed(*plugin, name))
            p->setValue(1.0f);

    ManualPlayHead head; // playing from PPQ 0 at 120 BPM: a beat is 24000 samples
    plugin->setPlayHead(&head);
    plugin->prepareToPlay(48000.0, 512);

    constexpr size_t twoBars = 2 * 96000;
    std::vector<float> kick, snare;
    juce::AudioBuffer<float> buffer(4, 512);
    juce::MidiBuffer midi;
    while (kick.size() < twoBars)
    {
        buffer.clear();
        midi.clear(); // what the block before handed back is the host's, not this block's input
        plugin->processBlock(buffer, midi);
        head.advance(buffer.getNumSamples());
        kick.insert(kick.end(), buffer.getReadPointer(2), buffer.getReadPointer(2) + buffer.getNumSamples());
        snare.insert(snare.end(), buffer.getReadPointer(3),
                     buffer.getReadPointer(3) + buffer.getNumSamples());
    }
    plugin->releaseResources();

    const auto ticks = VoiceRestarts::tickSamples(kick.size(), 48000.0);
    auto expectRestarts = [&](const std::vector<float>& output, const std::vector<size_t>& expected)
    {
        const auto found = VoiceRestarts::find(output, ticks);
        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(VoiceRestarts::matches(ticks, found[i], expected[i]))
                << "restart at " << found[i] << ", expected " << expected[i];
    };

    // The kick's steps 0, 6, 8 and 14 with the default swing 0.58 (beats 0, 1.58, 2 and 3.58),
    // then again from the next bar.
    ASSERT_NE(kick[0], 0.0f);
    expectRestarts(kick, {0, 37920, 48000, 85920, 96000, 133920, 144000, 181920});
    // The snare's steps 4 and 12 (beats 1 and 3) of both bars.
    expectRestarts(snare, {24000, 72000, 120000, 168000});
}
} // namespace ostravel
