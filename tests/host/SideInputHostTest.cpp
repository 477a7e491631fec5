#include <gtest/gtest.h>

#include "host/HostedOstravel.h"

namespace ostravel
{

namespace
{
// The Mix of a hosted instance over `blocks` blocks, with pad A1 struck at the start and the
// side input (when the layout has it) carrying a loud 1 kHz tone.
std::vector<float> renderMix(juce::AudioPluginInstance& plugin, int blocks)
{
    constexpr int blockSize = 256;
    plugin.prepareToPlay(48000.0, blockSize);
    const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer(channels, blockSize);
    std::vector<float> mix;

    for (int b = 0; b < blocks; ++b)
    {
        auto midi = HostedOstravel::beginBlockWithNoteAndTone(plugin, buffer, b, 36);
        plugin.processBlock(buffer, midi);
        mix.insert(mix.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
        EXPECT_TRUE(std::equal(mix.end() - blockSize, mix.end(), buffer.getReadPointer(1))) << "block " << b;
    }
    plugin.releaseResources();
    return mix;
}
} // namespace

// The side input feeds only the capture path: an instance that a host gives a live "Sample
// input" sounds exactly like one without it.
TEST(HostedSideInput, AnEnabledSampleInputNeverReachesTheMix)
{
    auto withInput = HostedOstravel::create(48000.0, 256);
    auto without = HostedOstravel::create(48000.0, 256);
    ASSERT_NE(withInput, nullptr);
    ASSERT_NE(without, nullptr);

    auto layout = withInput->getBusesLayout();
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE(withInput->setBusesLayout(layout));
    ASSERT_EQ(withInput->getTotalNumInputChannels(), 2);
    ASSERT_EQ(without->getTotalNumInputChannels(), 0);

    const auto heard = renderMix(*withInput, 40);
    const auto reference = renderMix(*without, 40);
    EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 0.01f) << "the note is silent";
    EXPECT_EQ(heard, reference);
}
} // namespace ostravel
