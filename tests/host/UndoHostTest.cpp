#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "editor/PanelLayout.h"
#include "host/HostState.h"
#include "host/HostedOstravel.h"
#include "host/HostedPanel.h"
#include "host/XScreen.h"
#include "support/MessagePump.h"
#include "support/QuietXErrors.h"

namespace ostravel
{

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 480;

// The centre of the DELETE button.
const int deleteX = PanelLayout::deleteButton.getCentreX();
const int deleteY = PanelLayout::deleteButton.getCentreY();

// The loudest Mix sample of a tenth of a second after pad A1's note (the selected pad at start).
float peakOfPadA1(juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer(plugin.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, juce::uint8{127}), 0);
    float peak = 0.0f;
    for (int block = 0; block < 10; ++block)
    {
        buffer.clear();
        plugin.processBlock(buffer, midi);
        midi.clear();
        peak = std::max(peak, buffer.getMagnitude(0, 0, blockSize));
    }
    // Let the voice ring out, so the next note starts from silence.
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        plugin.processBlock(buffer, midi);
    }
    return peak;
}
} // namespace

// A user deletes pad A1's sample with a click on DELETE, then takes it back with Ctrl+Z and
// deletes it again with Ctrl+Shift+Z, on the hosted panel: the pad falls silent, plays again,
// and the host's saved state is byte for byte what it was before the click.
TEST(HostedUndo, CtrlZBringsBackADeletedSampleAndCtrlShiftZDeletesItAgain)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    ASSERT_TRUE(XScreen::connect()) << "no X display with the test extension";

    auto plugin = HostedOstravel::create(hostRate, blockSize);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(hostRate, blockSize);
    ASSERT_GT(peakOfPadA1(*plugin), 0.05f) << "the demo kit's A1 is heard";
    const auto stateBefore = hostStateOf(*plugin);

    HostedPanel shown(*plugin);
    const auto panel = shown.show();
    ASSERT_NE(panel, 0u) << "the plug-in's panel never showed";
    // Opening the panel changes nothing the host saves.
    MessagePump::runFor(200);
    ASSERT_EQ(hostStateOf(*plugin), stateBefore);

    XScreen::movePointer(panel, deleteX, deleteY);
    MessagePump::runFor(50);
    XScreen::clickLeftButton();
    ASSERT_TRUE(MessagePump::runUntil([&] { return hostStateOf(*plugin) != stateBefore; }))
        << "DELETE never took effect";
    EXPECT_EQ(peakOfPadA1(*plugin), 0.0f);
    const auto stateDeleted = hostStateOf(*plugin);

    // The pointer stays over the panel, whose button took the click: the keys go there.
    XScreen::typeChord({"Control_L", "z"});
    ASSERT_TRUE(MessagePump::runUntil([&] { return hostStateOf(*plugin) == stateBefore; }))
        << "Ctrl+Z did not bring back the state from before the click";
    EXPECT_GT(peakOfPadA1(*plugin), 0.05f);

    XScreen::typeChord({"Control_L", "Shift_L", "z"});
    ASSERT_TRUE(MessagePump::runUntil([&] { return hostStateOf(*plugin) == stateDeleted; }))
        << "Ctrl+Shift+Z did not delete the sample again";
    EXPECT_EQ(peakOfPadA1(*plugin), 0.0f);

    XScreen::typeChord({"Control_L", "z"});
    EXPECT_TRUE(MessagePump::runUntil([&] { return hostStateOf(*plugin) == stateBefore; }));

    plugin->releaseResources();
}
} // namespace ostravel
