// The standalone application: the framework's standalone window around the instrument, as the
// framework's own application makes it, and three things more. It opens the kit it is started
// with (a desktop opens a .qrnkit file this way), its status line says when there is no audio
// device to play through, which the framework's window leaves unsaid, and it keeps its state
// when stopped with Ctrl+C as well.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "editor/QuarnelEditor.h"
#include "processor/AudioDeviceStatus.h"
#include "processor/Quarnel.h"

namespace ostravel
{
namespace
{
class StandaloneApplication final : public juce::JUCEApplication, private juce::ChangeListener
{
public:
    StandaloneApplication()
    {
        // The framework application's settings file (~/.config/Ostravel.settings), so the audio
        // set-up and the last state carry over from it.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        settings.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        window = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            settings.getUserSettings(), false);
        window->setVisible(true);

        openKitFromCommandLine();
        devices().addChangeListener(this);
        showAudioDevice();
    }

    // The state is kept however the application ends: by its window's close button, by the
    // desktop, or by Ctrl+C in a terminal (the framework's window saves it for the first two).
    void shutdown() override
    {
        if (window != nullptr)
        {
            devices().removeChangeListener(this);
            window->pluginHolder->savePluginState();
        }
        window = nullptr;
        settings.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
            return;
        }
        quit();
    }

private:
    juce::AudioDeviceManager& devices() { return window->pluginHolder->deviceManager; }

    Quarnel* quarnel() { return dynamic_cast<Quarnel*>(window->pluginHolder->processor.get()); }

    // The first argument that is no option is a kit to open, as OPEN KIT opens it (also another
    // instrument's kit); the status line says how it went.
    void openKitFromCommandLine()
    {
        for (const auto& argument : getCommandLineParameterArray())
        {
            if (argument.startsWith("-"))
                continue;
            const auto kit = juce::File::getCurrentWorkingDirectory().getChildFile(argument.unquoted());
            if (auto* processor = quarnel())
                if (auto* editor = dynamic_cast<QuarnelEditor*>(processor->getActiveEditor()))
                    editor->openKitFile(kit);
            return;
        }
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { showAudioDevice(); }

    // Said when the device goes (or was never there), and when one opens after that.
    void showAudioDevice()
    {
        auto* device = devices().getCurrentAudioDevice();
        const bool open = device != nullptr;
        if (open == deviceOpen)
            return;
        deviceOpen = open;
        if (auto* processor = quarnel())
        {
            AudioDeviceStatus status;
            status.kind = open ? AudioDeviceStatus::Kind::opened : AudioDeviceStatus::Kind::none;
            if (open)
                status.deviceName = device->getName();
            processor->instrument().panel().setStatusText(status.message());
        }
    }

    juce::ApplicationProperties settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    bool deviceOpen = true; // an open device at start needs no word
};
} // namespace
} // namespace ostravel

// The framework's standalone entry point creates the application through this.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ostravel::StandaloneApplication();
}
