#include <gtest/gtest.h>

#include "editor/PanelLayout.h"
#include "host/HostedOstravel.h"
#include "host/HostedPanel.h"
#include "host/XScreen.h"
#include "support/AudioFileFixtures.h"
#include "support/MessagePump.h"
#include "support/QuietXErrors.h"
#include "support/ToolProcess.h"

namespace ostravel
{
namespace
{
// The centre of the MIDI handle.
const int handleX = PanelLayout::midiHandle.getCentreX();
const int handleY = PanelLayout::midiHandle.getCentreY();

// A grey window of the host's at the right of the screen, beside the panel.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow(int top, int height)
    {
        setBounds(1190, top, 80, height);
        addToDesktop(0);
        setVisible(true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }

    XScreen::WindowId window() const
    {
        return reinterpret_cast<XScreen::WindowId>(getPeer()->getNativeHandle());
    }
};

// A window of the host's that takes files dropped on it, as a DAW's track does.
class TrackWindow final : public HostWindow, public juce::FileDragAndDropTarget
{
public:
    TrackWindow()
        : HostWindow(100, 300)
    {
    }

    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void filesDropped(const juce::StringArray& files, int, int) override { received = files; }

    juce::StringArray received;
};

// A window of the host's that a file is dragged out of, as from a file manager.
class FileWindow final : public HostWindow
{
public:
    explicit FileWindow(const juce::File& offered)
        : HostWindow(500, 200)
        , file(offered)
    {
    }

    void mouseDrag(const juce::MouseEvent&) override
    {
        if (!dragging)
            dragging = juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()},
                                                                                  false, this);
    }

private:
    juce::File file;
    bool dragging = false;
};

bool showsOnScreen(XScreen::WindowId window)
{
    return MessagePump::runUntil([&] { return XScreen::pixel(window, 40, 150) == 0x555555u; });
}

// The left button pressed at (fromX, fromY) of `from`, moved in small steps, as a hand moves, and
// let go at (toX, toY) of `to`.
void dragWithThePointer(XScreen::WindowId from, int fromX, int fromY, XScreen::WindowId to, int toX, int toY)
{
    XScreen::movePointer(from, fromX, fromY);
    MessagePump::runFor(50);
    XScreen::pressLeftButton();
    MessagePump::runFor(50);
    for (int d = 5; d <= 30; d += 5)
    {
        XScreen::movePointer(from, fromX - d, fromY - d);
        MessagePump::runFor(20);
    }
    for (int d = 30; d >= 0; d -= 10)
    {
        XScreen::movePointer(to, toX + d, toY + d);
        MessagePump::runFor(30);
    }
    MessagePump::runFor(100);
    XScreen::releaseLeftButton();
}

// The renderer's export of the demo kit's segment 0, after `arguments`.
juce::MemoryBlock renderersExport(const juce::File& folder, juce::StringArray arguments)
{
    arguments.addArray({"--segment", "0", "--export-midi", "expected.mid"});
    const auto run = ToolProcess::run(juce::File(OSTRAVEL_RENDER_TOOL), arguments, folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    juce::MemoryBlock expected;
    folder.getChildFile("expected.mid").loadFileAsData(expected);
    return expected;
}

// What dragging the handle of `panel` onto a new track window hands over.
juce::MemoryBlock dragOutOfThePanel(XScreen::WindowId panel)
{
    TrackWindow track;
    if (!showsOnScreen(track.window()))
    {
        ADD_FAILURE() << "the track window never showed";
        return {};
    }
    dragWithThePointer(panel, handleX, handleY, track.window(), 40, 150);
    if (!MessagePump::runUntil([&] { return !track.received.isEmpty(); }))
    {
        ADD_FAILURE() << "the track never received a file";
        return {};
    }
    EXPECT_EQ(track.received.size(), 1);
    const juce::File handedOver(track.received[0]);
    EXPECT_EQ(handedOver.getFileName(), "Ostravel segment 0.mid");
    juce::MemoryBlock dragged;
    EXPECT_TRUE(handedOver.loadFileAsData(dragged));
    return dragged;
}

using AudioFileFixtures::ScratchFolder;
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

    const auto dragged = dragOutOfThePanel(panel);
    ScratchFolder scratch;
    EXPECT_EQ(dragged, renderersExport(scratch.folder, {}));
}

// A user drags a MIDI file from another window onto the hosted panel's step grid, in a host
// whose plug-in frame passes drops on to the plug-in, then drags the segment back out: the
// groove was read into the segment exactly as the renderer's --import-midi reads it.
TEST(HostedMidiDrag, AGrooveDroppedOnTheStepGridComesBackOutAsTheRendererReadsIt)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    ASSERT_TRUE(XScreen::connect()) << "no X display with the test extension";

    // A type-1 file at 96 ticks a beat, its notes a little off the grid, as played in.
    ScratchFolder scratch;
    const auto groove = scratch.folder.getChildFile("played.mid");
    {
        juce::MidiMessageSequence notes;
        const int placed[][3] = {{0, 36, 110}, {50, 42, 60}, {98, 38, 100}, {141, 42, 70}, {290, 36, 90}};
        for (const auto& [tick, note, velocity] : placed)
        {
            notes.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), tick);
            notes.addEvent(juce::MidiMessage::noteOff(1, note), tick + 20);
        }
        juce::MidiFile file;
        file.setTicksPerQuarterNote(96);
        file.addTrack(juce::MidiMessageSequence());
        file.addTrack(notes);
        juce::FileOutputStream out(groove);
        ASSERT_TRUE(out.openedOk() && file.writeTo(out, 1));
    }

    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    HostedPanel shown(*plugin);
    const auto panel = shown.show();
    ASSERT_NE(panel, 0u) << "the plug-in's panel never showed";
    XScreen::passDropsThrough(panel);

    FileWindow files(groove);
    ASSERT_TRUE(showsOnScreen(files.window())) << "the file window never showed";
    // Onto the middle of step 6 of the grid.
    const auto step6 = PanelLayout::stepButton(5).getCentre();
    dragWithThePointer(files.window(), 40, 100, panel, step6.x, step6.y);
    MessagePump::runFor(300);

    const auto dragged = dragOutOfThePanel(panel);
    const auto expected = renderersExport(scratch.folder, {"--import-midi", "0=played.mid"});
    EXPECT_NE(expected, renderersExport(scratch.folder, {})) << "the groove changes the segment";
    EXPECT_EQ(dragged, expected);
}

// A user drags pad A1 of the hosted panel onto a track window of the host with the real pointer:
// the track gets one hit of the pad as a WAV file, byte for byte the renderer's --bounce-pad of
// the same kit (the demo kit) at the host's rate; the pad's button is not clicked by the drag.
TEST(HostedMidiDrag, DraggingAPadOntoATrackHandsOverItsBounce)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    ASSERT_TRUE(XScreen::connect()) << "no X display with the test extension";

    constexpr double hostRate = 44100.0;
    auto plugin = HostedOstravel::create(hostRate);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(hostRate, 512); // the host runs it at its rate
    HostedPanel shown(*plugin);
    const auto panel = shown.show();
    ASSERT_NE(panel, 0u) << "the plug-in's panel never showed";

    TrackWindow track;
    ASSERT_TRUE(showsOnScreen(track.window())) << "the track window never showed";
    // From the middle of pad 1.
    const auto pad1 = PanelLayout::padButton(0).getCentre();
    dragWithThePointer(panel, pad1.x, pad1.y, track.window(), 40, 150);
    ASSERT_TRUE(MessagePump::runUntil([&] { return !track.received.isEmpty(); }))
        << "the track never received a file";
    ASSERT_EQ(track.received.size(), 1);
    const juce::File handedOver(track.received[0]);
    EXPECT_TRUE(handedOver.getFileName().startsWith("A1 ")) << handedOver.getFileName();
    EXPECT_TRUE(handedOver.hasFileExtension("wav"));

    ScratchFolder scratch;
    const auto run =
        ToolProcess::run(juce::File(OSTRAVEL_RENDER_TOOL),
                         {"--rate", "44100", "--bounce-pad", "0", "expected.wav"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::MemoryBlock dragged;
    juce::MemoryBlock expected;
    ASSERT_TRUE(handedOver.loadFileAsData(dragged));
    ASSERT_TRUE(scratch.folder.getChildFile("expected.wav").loadFileAsData(expected));
    EXPECT_EQ(dragged, expected);
}
} // namespace ostravel
