#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/PanelLayout.h"
#include "host/HostState.h"
#include "host/HostedOstravel.h"
#include "host/HostedPanel.h"
#include "host/XScreen.h"
#include "memory/CaptureRecorder.h"
#include "support/MessagePump.h"
#include "support/QuietXErrors.h"

namespace ostravel
{

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 480;

// The REC INPUT button on the panel: its centre, and a spot of its face left of its text.
const int recInputX = PanelLayout::recInputButton.getCentreX();
const int recInputY = PanelLayout::recInputButton.getCentreY();
const int recInputFaceX = PanelLayout::recInputButton.getX() + 8;
const int recInputFaceY = PanelLayout::recInputButton.getY() + 5;

// What the host feeds the "Sample input" bus: a different signal on each side.
float left(int i)
{
    return 0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / hostRate)) +
           0.1f;
}

float right(int i)
{
    return 0.25f *
               static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 1250.0 * i / hostRate)) -
           0.05f;
}

// A lit button's face is the panel's light green; an unlit one is dark blue-grey.
bool lit(uint32_t rgb)
{
    return ((rgb >> 8) & 0xffu) > 0xa0u;
}

struct StoredSlot
{
    juce::String name;
    std::vector<int16_t> samples;
};

// One slot as the host's state block holds it: the instance's own document inside the host's,
// read with the framework's own binary XML and MemoryBlock text form, as any reader does.
StoredSlot storedSlot(juce::AudioPluginInstance& plugin, int slot)
{
    const auto document = HostState(hostStateOf(plugin)).kit();
    if (document == nullptr)
        return {};

    for (auto* sample : document->getChildWithTagNameIterator("SAMPLE"))
    {
        if (sample->getIntAttribute("slot", -1) != slot)
            continue;
        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding(sample->getAllSubText());
        std::vector<int16_t> samples(bytes.getSize() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[i * 2] & 0xff) |
                                              static_cast<uint16_t>((bytes[i * 2 + 1] & 0xff) << 8));
        return {sample->getStringAttribute("name"), samples};
    }
    return {};
}

// What the capture path stores for `frames` host samples of the two signals from the start of
// a recording: the mean of the two sides at 0 dB input gain, through the capture recorder.
std::vector<int16_t> expectedCapture(int frames)
{
    auto recorder = std::make_unique<CaptureRecorder>();
    recorder->prepare(hostRate);
    recorder->start(0, true);
    for (int i = 0; i < frames; ++i)
    {
        const double mean = (static_cast<double>(left(i)) + static_cast<double>(right(i))) / 2.0;
        recorder->step(1.0 * mean, hostRate);
    }
    const auto& values = recorder->values();
    return {values.begin(), values.begin() + recorder->storedCount()};
}
} // namespace

// A user clicks REC INPUT on the hosted panel, the host feeds the "Sample input" bus, the user
// clicks REC INPUT again and the panel's refresh stores the recording: the state document then
// holds exactly what the capture path makes of the signal.
TEST(HostedCapture, RecInputClickedOnThePanelStoresWhatTheHostFeeds)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    ASSERT_TRUE(XScreen::connect()) << "no X display with the test extension";

    auto plugin = HostedOstravel::create(hostRate, blockSize);
    ASSERT_NE(plugin, nullptr);
    auto layout = plugin->getBusesLayout();
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE(plugin->setBusesLayout(layout));
    plugin->prepareToPlay(hostRate, blockSize);
    ASSERT_EQ(plugin->getTotalNumInputChannels(), 2);

    HostedPanel shown(*plugin);
    const auto panel = shown.show();
    ASSERT_NE(panel, 0u) << "the plug-in's panel never showed";
    ASSERT_FALSE(lit(XScreen::pixel(panel, recInputFaceX, recInputFaceY)));

    XScreen::movePointer(panel, recInputX, recInputY);
    MessagePump::runFor(50);
    XScreen::clickLeftButton();
    ASSERT_TRUE(
        MessagePump::runUntil([&] { return lit(XScreen::pixel(panel, recInputFaceX, recInputFaceY)); }))
        << "REC INPUT never lit";

    // One second of host time; no message is handled meanwhile, so the recording covers exactly
    // these blocks.
    constexpr int frames = 48000;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < frames; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample(0, i, left(start + i));
            buffer.setSample(1, i, right(start + i));
        }
        midi.clear(); // what the block before handed back is the host's, not this block's input
        plugin->processBlock(buffer, midi);
    }

    XScreen::clickLeftButton();
    ASSERT_TRUE(MessagePump::runUntil([&] { return storedSlot(*plugin, 0).name == "Recorded input"; }))
        << "the refresh never stored the capture";
    EXPECT_TRUE(
        MessagePump::runUntil([&] { return !lit(XScreen::pixel(panel, recInputFaceX, recInputFaceY)); }));

    const auto stored = storedSlot(*plugin, 0);
    const auto expected = expectedCapture(frames);
    ASSERT_EQ(expected.size(), 26040u);
    ASSERT_EQ(stored.samples.size(), expected.size());
    EXPECT_EQ(stored.samples, expected);
    // The mean of the two sides peaks near 0.4 of full scale.
    EXPECT_GT(*std::max_element(stored.samples.begin(), stored.samples.end()), 700) << "the signal was heard";

    plugin->releaseResources();
}
} // namespace ostravel
