#include "editor/KitFileDialog.h"
#include "editor/QuarnelEditor.h"
#include "editor/UserSettings.h"
#include "kits/ForeignKitRead.h"
#include "kits/InstalledKits.h"
#include "kits/RecentKits.h"
#include "persistence/SafeFileName.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
// Kits opened from anywhere on the panel: OPEN KIT's dialog, its right-click menu of the
// installed and the recently opened kits, and a kit dropped on the panel. The instrument's own
// kit files and other instruments' kits (Hydrogen drumkits, SFZ) open alike. The same menu
// exports the kit as an SFZ folder.

namespace
{
using SafeEditor = juce::Component::SafePointer<QuarnelEditor>;

const juce::String recentKitsKey{"recentKits"};
const juce::String saveKitDialogTitle{"Save Ostravel kit"};
const juce::String openKitDialogTitle{"Open Ostravel kit"};
const juce::String kitFilePattern{"*.qrnkit"};
// What OPEN KIT opens: the instrument's own kit files and other instruments' kits.
const juce::String openKitFilePatterns{"*.qrnkit;drumkit.xml;*.h2drumkit;*.sfz"};
// What the dialogs list, in their headers.
const juce::String savedKitFiles{"Ostravel kit (*.qrnkit)"};
const juce::String openedKitFiles{
    "Ostravel kit (*.qrnkit), Hydrogen drumkit (drumkit.xml, *.h2drumkit), SFZ kit (*.sfz)"};
const juce::String kitExtension{"qrnkit"};
const juce::String initialKitName{"My Kit"};
const juce::String sfzDialogTitle{"Export kit as SFZ folder"};
const juce::String initialSfzFolderName{"My Kit SFZ"};

RecentKits loadRecentKits()
{
    auto recent = RecentKits::fromText(UserSettings::read(recentKitsKey));
    recent.forgetVanished();
    return recent;
}
} // namespace

bool QuarnelEditor::isKitToOpen(const juce::File& file)
{
    return isForeignKit(file) || (file.existsAsFile() && file.hasFileExtension(kitExtension));
}

void QuarnelEditor::openKitFile(const juce::File& kitFile)
{
    ThreadRole::expectMessageThread(__func__);
    bool opened = false;
    if (isForeignKit(kitFile))
    {
        const auto report = instrument.kit().openForeignKit(kitFile);
        opened = report.opened();
        instrument.panel().setStatusText(report.message());
    }
    else
    {
        const auto outcome = instrument.files().openKit(kitFile);
        opened = outcome.succeeded();
        instrument.panel().setStatusText(outcome.message());
    }

    if (opened)
    {
        auto recent = loadRecentKits();
        recent.opened(kitFile);
        UserSettings::write(recentKitsKey, recent.toText());
    }

    // The pad's sliders and REVERSE are attached afresh even when the selected pad number stayed
    // the same, and the song field shows the chain the processor now holds.
    shownPad = -1;
    refreshPadControls();
    showSongChain();
}

void QuarnelEditor::launchKitChooser(bool save)
{
    ThreadRole::expectMessageThread(__func__);
    // A kit with a name of its own is saved under it by default.
    const auto kitName = instrument.kit().kitName();
    const auto initialName = save ? safeFileName(kitName, initialKitName) : initialKitName;
    const auto initialFile = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                 .getChildFile(initialName + "." + kitExtension);
    const auto& title = save ? saveKitDialogTitle : openKitDialogTitle;
    const auto& patterns = save ? kitFilePattern : openKitFilePatterns;
    const int dialogFlags =
        save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                   juce::FileBrowserComponent::warnAboutOverwriting
             : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // Replacing a dialog deletes the one before and abandons it.
    chooser.reset();
    kitDialog.reset();
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        chooser = std::make_unique<juce::FileChooser>(title, initialFile, patterns, useNativeDialog);
        chooser->launchAsync(dialogFlags, [editor = SafeEditor(this), save](const juce::FileChooser& closed)
                             { kitDialogClosed(editor, save, closed.getResult()); });
        return;
    }
    kitDialog = std::make_unique<KitFileDialog>(title, save ? savedKitFiles : openedKitFiles, initialFile,
                                                patterns, dialogFlags,
                                                [editor = SafeEditor(this), save](const juce::File& chosen)
                                                {
                                                    if (editor != nullptr)
                                                        editor->kitDialog.reset();
                                                    kitDialogClosed(editor, save, chosen);
                                                });
}

void QuarnelEditor::kitDialogClosed(SafeEditor editor, bool save, const juce::File& chosen)
{
    ThreadRole::expectMessageThread(__func__);
    if (editor == nullptr || chosen == juce::File())
        return;

    if (!save)
    {
        editor->openKitFile(chosen);
        return;
    }
    // A saved kit always carries the kit extension, whatever was typed.
    auto& instrument = editor->instrument;
    instrument.panel().setStatusText(
        instrument.files().saveKit(chosen.withFileExtension(kitExtension)).message());
}

juce::PopupMenu QuarnelEditor::kitMenu()
{
    juce::PopupMenu menu;
    const auto installed = findInstalledKits(hydrogenKitFolders());
    juce::PopupMenu installedMenu;
    for (const auto& kit : installed)
        installedMenu.addItem(kit.name, [editor = SafeEditor(this), folder = kit.folder]
                              { kitMenuChosen(editor, folder); });
    menu.addSubMenu("Installed kits", installedMenu, !installed.empty());

    const auto recent = loadRecentKits();
    menu.addSectionHeader("Recent kits");
    if (recent.kits().isEmpty())
        menu.addItem("(none yet)", false, false, [] {});
    for (const auto& kit : recent.kits())
    {
        // A kit folder or a drumkit.xml is named by its folder; a file by its own name.
        const bool isDrumkitFile = kit.getFileName() == "drumkit.xml";
        const auto name = kit.isDirectory() ? kit.getFileName()
                          : isDrumkitFile   ? kit.getParentDirectory().getFileName()
                                            : kit.getFileNameWithoutExtension();
        menu.addItem(name, [editor = SafeEditor(this), kit] { kitMenuChosen(editor, kit); });
    }

    menu.addSeparator();
    menu.addItem("Export kit as SFZ...", [this] { launchSfzExportChooser(); });
    return menu;
}

void QuarnelEditor::showKitMenu()
{
    ThreadRole::expectMessageThread(__func__);
    kitMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&openKitButton));
}

void QuarnelEditor::launchSfzExportChooser()
{
    ThreadRole::expectMessageThread(__func__);
    // The name typed becomes a new folder: the export never writes into an existing one.
    const auto initialFolder =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(initialSfzFolderName);
    kitDialog.reset();
    chooser = std::make_unique<juce::FileChooser>(sfzDialogTitle, initialFolder, "*", useNativeDialog);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         [editor = SafeEditor(this)](const juce::FileChooser& closed)
                         { sfzDialogClosed(editor, closed.getResult()); });
}

void QuarnelEditor::sfzDialogClosed(SafeEditor editor, const juce::File& chosen)
{
    ThreadRole::expectMessageThread(__func__);
    if (editor == nullptr || chosen == juce::File())
        return;
    auto& instrument = editor->instrument;
    instrument.panel().setStatusText(instrument.exports().exportKitAsSfz(chosen).message());
}

void QuarnelEditor::kitMenuChosen(SafeEditor editor, const juce::File& kit)
{
    ThreadRole::expectMessageThread(__func__);
    if (editor != nullptr)
        editor->openKitFile(kit);
}
} // namespace ostravel
