#include <map>

#include "editor/UserSettings.h"
#include "kits/InstalledKits.h"
#include "support/AudioFileFixtures.h"
#include "support/EditorRig.h"
#include "support/QuietXErrors.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
const juce::File drumkits{"/usr/share/hydrogen/data/drumkits"};

// Each item of a menu by its text (submenus' items under "submenu/item"), with its action.
std::map<juce::String, std::function<void()>> itemsOf(const juce::PopupMenu& menu,
                                                      const juce::String& prefix = {})
{
    std::map<juce::String, std::function<void()>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            items.merge(itemsOf(*item.subMenu, prefix + item.text + "/"));
        else if (!item.isSectionHeader && !item.isSeparator)
            items[prefix + item.text] = item.action;
    }
    return items;
}
} // namespace

class EditorKits : public EditorRig
{
protected:
    void SetUp() override
    {
        // The recent kits are the user's own: every test starts with none.
        UserSettings::write("recentKits", "");
        EditorRig::SetUp();
    }

    AudioFileFixtures::ScratchFolder scratch;
};

// A kit folder dropped on the panel opens, as one edit that Ctrl+Z takes back; it then leads
// OPEN KIT's recent kits.
TEST_F(EditorKits, AKitFolderDroppedOnThePanelOpensAndJoinsTheRecentKits)
{
    const auto rock = drumkits.getChildFile("GMRockKit");
    ASSERT_TRUE(rock.isDirectory());
    const auto demoName = processor.instrument().kit().copySlot(0).name;

    editor->filesDropped({rock.getFullPathName()}, 600, 400);
    EXPECT_TRUE(processor.instrument().panel().statusText().startsWith("Opened GMRockKit (Hydrogen): "))
        << processor.instrument().panel().statusText();
    EXPECT_EQ(processor.instrument().kit().copySlot(0).name, "Kick");

    const auto items = itemsOf(editor->kitMenu());
    EXPECT_EQ(items.count("GMRockKit"), 1u) << "the recent kit is offered";

    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 'z')));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Undone: open kit GMRockKit.");
    EXPECT_EQ(processor.instrument().kit().copySlot(0).name, demoName);

    // Chosen from the recent kits, it opens again.
    items.at("GMRockKit")();
    EXPECT_EQ(processor.instrument().kit().copySlot(0).name, "Kick");
}

// The right button on OPEN KIT offers every installed kit; choosing one opens it. An SFZ file
// picked in OPEN KIT's dialog opens too, and a damaged one says why and changes nothing.
TEST_F(EditorKits, OpenKitsMenuListsTheInstalledKitsAndTheDialogTakesSfz)
{
    const auto items = itemsOf(editor->kitMenu());
    const auto installed = findInstalledKits(hydrogenKitFolders());
    ASSERT_GE(installed.size(), 14u);
    for (const auto& kit : installed)
        EXPECT_EQ(items.count("Installed kits/" + kit.name), 1u) << kit.name;
    items.at("Installed kits/VariBreaks")();
    EXPECT_TRUE(processor.instrument().panel().statusText().startsWith("Opened VariBreaks (Hydrogen): "))
        << processor.instrument().panel().statusText();

    const auto kick = AudioFileFixtures::write(
        scratch, AudioFileFixtures::Kind::wav16, "kick", 44100.0,
        AudioFileFixtures::makeAudio(1, 4410, [](int, int i) { return i < 100 ? 0.8f : 0.0f; }));
    const auto sfz = scratch.file("mine.sfz");
    ASSERT_TRUE(sfz.replaceWithText("<region> sample=kick.wav key=38 region_label=Boom\n"));
    QuarnelEditor::kitDialogClosed(editor, false, sfz);
    // Key 38, a snare in General MIDI: pad A2, on the snares' output.
    EXPECT_EQ(processor.instrument().panel().statusText(), "Opened mine (SFZ): 1 pad; snare 3.")
        << processor.instrument().panel().statusText();
    EXPECT_EQ(processor.instrument().kit().copySlot(1).name, "Boom");
    EXPECT_EQ(processor.instrument().kit().copySlot(0).samples.size(), 0u);

    const auto state = StateTestKit::stateOf(processor);
    const auto damaged = scratch.file("damaged.sfz");
    ASSERT_TRUE(damaged.replaceWithText("<region sample=kick.wav\n"));
    QuarnelEditor::kitDialogClosed(editor, false, damaged);
    EXPECT_TRUE(processor.instrument().panel().statusText().startsWith("Cannot open damaged.sfz: "))
        << processor.instrument().panel().statusText();
    EXPECT_EQ(StateTestKit::stateOf(processor), state);

    // The right button itself opens the menu, not the dialog.
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    auto& openKit = PanelWidgets::openKitButton(*editor);
    rightClick(openKit);
    EXPECT_TRUE(dismissShownMenu());
    EXPECT_FALSE(editor->hasOpenDialog());
}
} // namespace ostravel
