#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// A kit dialog where no platform dialog program is installed: the framework's file browser in the
// framework's dialog window, as its chooser shows them, but with a header that says what the
// listed files are ("Ostravel kit (*.qrnkit)"), which the chooser cannot give that window. (A
// platform program, where one is installed, is handed only the patterns by the chooser.) It is
// modal and calls `closed` once with the chosen file, or with none when cancelled; deleted while
// open, it closes without calling.
class KitFileDialog
{
public:
    KitFileDialog(const juce::String& title, const juce::String& whatItLists, const juce::File& initialFile,
                  const juce::String& patterns, int browserFlags,
                  std::function<void(const juce::File&)> closed);
    ~KitFileDialog();

    KitFileDialog(const KitFileDialog&) = delete;
    KitFileDialog& operator=(const KitFileDialog&) = delete;

private:
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
};
} // namespace ostravel
