#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "host/HostedOstravel.h"
#include "support/HeapInUse.h"
#include "support/MessagePump.h"
#include "support/QuietXErrors.h"

namespace ostravel
{

namespace
{
// Blocks of audio with a few notes, from a thread of its own, as a host's audio thread sends them.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& p)
        : plugin(p)
        , thread([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    long long blocks() const { return count.load(); }

private:
    void run()
    {
        const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, 256);
        juce::MidiBuffer midi;
        for (long long n = 0; !stop; ++n)
        {
            buffer.clear();
            midi.clear();
            if (n % 40 == 0)
                midi.addEvent(
                    juce::MidiMessage::noteOn(1, 36 + static_cast<int>(n / 40 % 8), juce::uint8{100}), 0);
            plugin.processBlock(buffer, midi);
            ++count;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop{false};
    std::atomic<long long> count{0};
    std::thread thread; // last: it starts running in the constructor
};

// The editor in a window on the screen, as a host shows it.
class OpenEditor
{
public:
    explicit OpenEditor(juce::AudioPluginInstance& plugin)
        : editor(plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        window.setContentNonOwned(editor.get(), true);
        window.setVisible(true);
    }

    ~OpenEditor()
    {
        window.clearContentComponent();
        editor.reset();
        MessagePump::dispatchPending();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window{"Ostravel", juce::Colours::black, 0, true};
};

// A window of the host's own with a plain component of the editor's size: what showing any
// window costs the host's framework and the X library, without the plug-in.
void showHostWindowOnly()
{
    juce::DocumentWindow window{"Ostravel", juce::Colours::black, 0, true};
    juce::Component content;
    content.setSize(1180, 842);
    window.setContentNonOwned(&content, true);
    window.setVisible(true);
    MessagePump::runFor(150);
    window.clearContentComponent();
    MessagePump::dispatchPending();
}

} // namespace

TEST(HostedEditor, OpensAtItsFixedSize)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 256);

    {
        OpenEditor open(*plugin);
        ASSERT_NE(open.editor, nullptr);
        MessagePump::runFor(200);

        EXPECT_EQ(open.editor->getWidth(), 1180);
        EXPECT_EQ(open.editor->getHeight(), 842);
        EXPECT_EQ(open.window.getContentComponent()->getBounds().getWidth(), 1180);
        EXPECT_TRUE(open.editor->isShowing());
        EXPECT_EQ(plugin->getActiveEditor(), open.editor.get());
    }
    EXPECT_EQ(plugin->getActiveEditor(), nullptr);
    plugin->releaseResources();
}

TEST(HostedEditor, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 256);

    {
        AudioThread audio(*plugin);

        // Each open editor lives long enough for its 20 Hz refresh to run and repaint a few times.
        auto openAndClose = [&]
        {
            OpenEditor open(*plugin);
            ASSERT_NE(open.editor, nullptr);
            MessagePump::runFor(150);
            EXPECT_EQ(open.editor->getWidth(), 1180);
            EXPECT_EQ(open.editor->getHeight(), 842);
        };

        // First openings fill the caches of the framework and the X library (fonts, glyphs,
        // window classes), the plug-in's as well as the host's.
        for (int i = 0; i < 3; ++i)
        {
            openAndClose();
            showHostWindowOnly();
        }

        // The host's own windows leave a little on the heap each time (the framework and the X
        // library keep per-window records): measured alone, so that only the rest is charged to
        // the plug-in.
        long long before = heapInUse();
        for (int i = 0; i < 20; ++i)
            showHostWindowOnly();
        const long long hostWindowGrowth = heapInUse() - before;

        // What one open editor holds on the heap, as the scale for what closing must give back.
        const long long closed = heapInUse();
        long long footprint = 0;
        {
            OpenEditor open(*plugin);
            MessagePump::runFor(150);
            footprint = heapInUse() - closed;
        }
        ASSERT_GT(footprint, 0);

        const long long blocksBefore = audio.blocks();
        before = heapInUse();
        for (int i = 0; i < 20; ++i)
            openAndClose();
        const long long growth = heapInUse() - before - hostWindowGrowth;

        // Twenty editors that each kept a tenth of themselves would add up to two whole ones.
        EXPECT_LT(growth, footprint / 2) << "beyond the host's windows, the heap grew by " << growth
                                         << " bytes over 20 editors of " << footprint << " bytes each";
        EXPECT_GT(audio.blocks(), blocksBefore + 20) << "the audio thread kept running";
    }
    plugin->releaseResources();
}
} // namespace ostravel
