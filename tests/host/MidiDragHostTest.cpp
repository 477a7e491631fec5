#include <gtest/gtest.h>

#include "host/HostedOstravel.h"
#include "host/HostedPanel.h"
#include "host/XScreen.h"
#include "support/MessagePump.h"
#include "support/QuietXErrors.h"
#include "support/ToolProcess.h"

namespace ostravel
{
namespace
{
// The centre of the MIDI handle (1096, 804, 54 x 21 on the panel).
constexpr int handleX = 1123;
constexpr int handleY = 814;

// A window of the host's that takes files dropped on it, as a DAW's track does.
class TrackWindow final : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    TrackWindow()
    {
        setBounds(1190, 100, 80, 300);
        addToDesktop(0);
        setVisible(true);
    }

    ~TrackWindow() override { removeFromDesktop(); }

    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void filesDropped(const juce::StringArray& files, int, int) override { received = files; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }

    XScreen::WindowId window() const
    {
        return reinterpret_cast<XScreen::WindowId>(getPeer()->getNativeHandle());
    }

    juce::StringArray received;
};
} // namespace

// A user drags the MIDI handle of the hosted panel onto a track window of the host with the real
// pointer: the framework's external drag hands the track a file, and that file is, byte for
// byte, the renderer's export of the same segment (the demo kit's segment 0, the one selected).
TEST(HostedMidiDrag, DraggingTheHandleOntoATrackHandsOverTheSelectedSegment)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    ASSERT_TRUE(XScreen::connect()) << "no X display with the test extension";

    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    HostedPanel shown(*plugin);
    const auto panel = shown.show();
    ASSERT_NE(panel, 0u) << "the plug-in's panel never showed";
    TrackWindow track;
    ASSERT_TRUE(MessagePump::runUntil([&] { return XScreen::pixel(track.window(), 40, 150) == 0x555555u; }))
        << "the track window never showed";

    XScreen::movePointer(panel, handleX, handleY);
    MessagePump::runFor(50);
    XScreen::pressLeftButton();
    MessagePump::runFor(50);
    // Out of the panel in small steps, as a hand moves, then over the track and let go.
    for (int dx = 5; dx <= 50; dx += 5)
    {
        XScreen::movePointer(panel, handleX + dx, handleY - dx);
        MessagePump::runFor(20);
    }
    for (int y = 100; y <= 150; y += 10)
    {
        XScreen::movePointer(track.window(), 40, y);
        MessagePump::runFor(30);
    }
    MessagePump::runFor(100);
    XScreen::releaseLeftButton();
    ASSERT_TRUE(MessagePump::runUntil([&] { return !track.received.isEmpty(); }))
        << "the track never received a file";

    ASSERT_EQ(track.received.size(), 1);
    const juce::File handedOver(track.received[0]);
    EXPECT_EQ(handedOver.getFileName(), "Ostravel segment 0.mid");
    juce::MemoryBlock dragged;
    ASSERT_TRUE(handedOver.loadFileAsData(dragged));

    const auto scratch = juce::File::createTempFile("");
    ASSERT_TRUE(scratch.createDirectory());
    const auto run = ToolProcess::run(juce::File(OSTRAVEL_RENDER_TOOL),
                                      {"--segment", "0", "--export-midi", "expected.mid"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::MemoryBlock expected;
    ASSERT_TRUE(scratch.getChildFile("expected.mid").loadFileAsData(expected));
    EXPECT_EQ(dragged, expected);
    scratch.deleteRecursively();
}
} // namespace ostravel
