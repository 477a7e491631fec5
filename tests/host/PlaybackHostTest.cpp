#include <gtest/gtest.h>

#include "host/HostedOstravel.h"

namespace ostravel
{

namespace
{
struct Note
{
    int position; // absolute sample position from the start of playback
    int number;
    int velocity;
};

// Plays `notes` through a hosted instance in blocks of `blockSize`, each note handed to the block
// that contains it at its offset there, and returns every output channel over `total` samples.
std::vector<std::vector<float>> play(juce::AudioPluginInstance& plugin, int blockSize, int total,
                                     const std::vector<Note>& notes)
{
    const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    std::vector<std::vector<float>> outputs(static_cast<size_t>(plugin.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        buffer.setSize(channels, n, false, false, true);
        buffer.clear();
        midi.clear();
        for (const auto& note : notes)
            if (note.position >= start && note.position < start + n)
                midi.addEvent(
                    juce::MidiMessage::noteOn(1, note.number, static_cast<juce::uint8>(note.velocity)),
                    note.position - start);
        plugin.processBlock(buffer, midi);
        for (size_t ch = 0; ch < outputs.size(); ++ch)
            outputs[ch].insert(outputs[ch].end(), buffer.getReadPointer(static_cast<int>(ch)),
                               buffer.getReadPointer(static_cast<int>(ch)) + n);
    }
    return outputs;
}

int firstSound(const std::vector<float>& channel)
{
    for (size_t i = 0; i < channel.size(); ++i)
        if (channel[i] != 0.0f)
            return static_cast<int>(i);
    return -1;
}

bool enableDirectOutputs(juce::AudioPluginInstance& plugin)
{
    auto layout = plugin.getBusesLayout();
    for (int k = 1; k <= 8; ++k)
        layout.outputBuses.getReference(k) = juce::AudioChannelSet::mono();
    return plugin.setBusesLayout(layout);
}
} // namespace

TEST(HostedPlayback, ANoteSoundsFromItsOwnSampleOn)
{
    auto plugin = HostedOstravel::create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);

    // Pad A1, the demo kick, at sample 10 of the first block.
    const auto out = play(*plugin, 512, 512, {{10, 36, 100}});
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(firstSound(out[static_cast<size_t>(ch)]), 10) << "Mix channel " << ch;
        EXPECT_GT(*std::max_element(out[static_cast<size_t>(ch)].begin(), out[static_cast<size_t>(ch)].end()),
                  0.01f);
    }
    EXPECT_EQ(out[0], out[1]);
    plugin->releaseResources();
}

TEST(HostedPlayback, EachDirectOutputCarriesItsOwnVoice)
{
    auto plugin = HostedOstravel::create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(enableDirectOutputs(*plugin));
    ASSERT_EQ(plugin->getTotalNumOutputChannels(), 10);
    plugin->prepareToPlay(48000.0, 512);

    // Pads A1..A8 play on outputs 1..8 by default; each starts 1000 samples after the last.
    std::vector<Note> notes;
    for (int k = 0; k < 8; ++k)
        notes.push_back({1000 * k + 100, 36 + k, 110});
    const auto out = play(*plugin, 512, 9000, notes);

    for (int k = 0; k < 8; ++k)
    {
        const auto& channel = out[static_cast<size_t>(2 + k)];
        const int first = firstSound(channel);
        // The sound appears at the note, or a few memory ticks later for a sound that starts
        // from silence.
        EXPECT_GE(first, 1000 * k + 100) << "Channel " << k + 1;
        EXPECT_LE(first, 1000 * k + 104) << "Channel " << k + 1;
        EXPECT_GT(*std::max_element(channel.begin(), channel.end()), 0.005f) << "Channel " << k + 1;
    }

    // Together the direct outputs make up the Mix.
    for (size_t i = 0; i < out[0].size(); ++i)
    {
        float sum = 0.0f;
        for (size_t ch = 2; ch < 10; ++ch)
            sum += out[ch][i];
        ASSERT_NEAR(out[0][i], sum, 1e-5f) << i;
    }
    plugin->releaseResources();
}

TEST(HostedPlayback, SmallAndLargeBlocksRenderTheSameMix)
{
    // Notes on every pad of bank A, some landing on block boundaries of the small instance.
    std::vector<Note> notes;
    for (int k = 0; k < 8; ++k)
        notes.push_back({32 * (k * 37 + 3) + (k % 2 == 0 ? 0 : 31), 36 + k, 40 + 10 * k});
    notes.push_back({5000, 36, 127});
    notes.push_back({5000, 38, 90});
    notes.push_back({9000, 43, 127});

    auto small = HostedOstravel::create(48000.0, 32);
    auto large = HostedOstravel::create(48000.0, 4096);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    small->prepareToPlay(48000.0, 32);
    large->prepareToPlay(48000.0, 4096);

    const int total = 4096 * 3;
    const auto a = play(*small, 32, total, notes);
    const auto b = play(*large, 4096, total, notes);
    ASSERT_EQ(a[0].size(), b[0].size());
    EXPECT_GT(*std::max_element(a[0].begin(), a[0].end()), 0.05f);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    small->releaseResources();
    large->releaseResources();
}
} // namespace ostravel
