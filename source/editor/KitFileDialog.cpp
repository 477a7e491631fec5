#include "editor/KitFileDialog.h"

namespace ostravel
{
KitFileDialog::KitFileDialog(const juce::String& title, const juce::String& whatItLists,
                             const juce::File& initialFile, const juce::String& patterns, int browserFlags,
                             std::function<void(const juce::File&)> closed)
    : filter(patterns, {}, whatItLists)
    , browser(browserFlags, initialFile, &filter, nullptr)
    , box(title, whatItLists, browser, (browserFlags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
          browser.findColour(juce::AlertWindow::backgroundColourId), nullptr)
{
    box.centreWithDefaultSize(nullptr);
    // The browser is asked for the choice only while it still exists: the box leaves its modal
    // state, with nothing chosen, when this dialog is deleted.
    box.enterModalState(true,
                        juce::ModalCallbackFunction::create(
                            [files = juce::Component::SafePointer<juce::FileBrowserComponent>(&browser),
                             closed = std::move(closed)](int result)
                            {
                                if (files == nullptr)
                                    return;
                                closed(result != 0 && files->getNumSelectedFiles() > 0
                                           ? files->getSelectedFile(0)
                                           : juce::File());
                            }),
                        false);
}

KitFileDialog::~KitFileDialog()
{
    box.exitModalState(0);
}
} // namespace ostravel
