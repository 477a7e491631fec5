#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "host/XScreen.h"
#include "support/MessagePump.h"

namespace ostravel
{
// A hosted instance's editor in a window of the host's at the screen's top left, as a user sees
// it: `show` waits until the plug-in's own window is mapped inside the host's and has painted
// its panel, and gives that window for real clicks and keys (XScreen).
class HostedPanel
{
public:
    static constexpr int width = 1180;
    static constexpr int height = 842;

    explicit HostedPanel(juce::AudioPluginInstance& plugin)
        : editor(plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        window.setContentNonOwned(editor.get(), true);
        window.setTopLeftPosition(0, 0);
        window.setVisible(true);
    }

    ~HostedPanel()
    {
        window.clearContentComponent();
        editor.reset();
        MessagePump::dispatchPending();
    }

    // The plug-in's window once its panel shows, or 0 when it never does.
    XScreen::WindowId show()
    {
        if (editor == nullptr)
            return 0;
        XScreen::WindowId panel = 0;
        const bool shown = MessagePump::runUntil(
            [&]
            {
                panel = XScreen::findMappedWindow(
                    reinterpret_cast<XScreen::WindowId>(window.getPeer()->getNativeHandle()), width, height);
                return panel != 0 && XScreen::pixel(panel, 15, 500) == 0x0e1627u;
            });
        return shown ? panel : 0;
    }

    HostedPanel(const HostedPanel&) = delete;
    HostedPanel& operator=(const HostedPanel&) = delete;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window{"Ostravel", juce::Colours::black, 0, true};
};
} // namespace ostravel
