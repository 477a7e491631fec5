#include "editor/QuarnelEditor.h"
#include "processor/Quarnel.h"

namespace ostravel
{
namespace
{
const juce::String sfzDialogTitle{"Export kit as SFZ folder"};
const juce::String initialSfzFolderName{"My Kit SFZ"};
constexpr bool useNativeDialog = true;
using SafeEditor = juce::Component::SafePointer<QuarnelEditor>;
} // namespace

juce::PopupMenu QuarnelEditor::kitMenu()
{
    juce::PopupMenu menu;
    // Kits to open (installed kits, recent kits) go above the export, each section closed by a
    // separator.
    menu.addItem("Export kit as SFZ...", [this] { launchSfzExportChooser(); });
    return menu;
}

void QuarnelEditor::showKitMenu()
{
    kitMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&openKitButton));
}

void QuarnelEditor::launchSfzExportChooser()
{
    // The name typed becomes a new folder: the export never writes into an existing one.
    const auto initialFolder =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(initialSfzFolderName);
    chooser = std::make_unique<juce::FileChooser>(sfzDialogTitle, initialFolder, "*", useNativeDialog);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         [editor = SafeEditor(this)](const juce::FileChooser& closed)
                         { sfzDialogClosed(editor, closed.getResult()); });
}

void QuarnelEditor::sfzDialogClosed(SafeEditor editor, const juce::File& chosen)
{
    if (editor == nullptr || chosen == juce::File())
        return;
    auto& processor = editor->processor;
    processor.setStatusText(processor.exportKitAsSfz(chosen).message());
}
} // namespace ostravel
