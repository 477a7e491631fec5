/*
 * Tests what the editor does with the answers of its sample and kit dialogs, at two levels. The
 * EditorDialogs tests call the static handlers sampleDialogClosed() and kitDialogClosed() with a
 * file, as if a dialog had just returned it; an empty juce::File stands for a cancelled one. The
 * EditorDialogWindows tests click the panel's buttons, find the dialog window on the desktop and
 * press its buttons, with pending messages dispatched after each click. Where nothing may change,
 * the processor's saved state is compared byte for byte.
 */
#include "support/AudioFileFixtures.h"
#include "support/ComponentSearch.h"
#include "support/EditorRig.h"
#include "support/QuietXErrors.h"

namespace ostravel
{

namespace
{
namespace Files = AudioFileFixtures;
using SafeEditor = juce::Component::SafePointer<QuarnelEditor>;

// The file dialogs on the desktop. Without a platform dialog program (this machine has none),
// the framework shows its own dialog window; these tests drive that one.
std::vector<juce::FileChooserDialogBox*> openDialogs()
{
    // The pointers are borrowed from the desktop, so they are good only until their dialog closes.
    std::vector<juce::FileChooserDialogBox*> dialogs;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
            dialogs.push_back(dialog);
    return dialogs;
}

// The look the dialog windows take (they have no parent), keeping the words of the last header
// it made: the title and, under it, what the dialog says of itself.
struct HeaderWords : juce::LookAndFeel_V4
{
    juce::AttributedString createFileChooserHeaderText(const juce::String& title,
                                                       const juce::String& instructions) override
    {
        // Only the words are noted; the header itself is still built by the base class, so the
        // dialog looks as usual.
        lastInstructions = instructions;
        return LookAndFeel_V4::createFileChooserHeaderText(title, instructions);
    }

    // Each new dialog overwrites this, so it has to be read before another one opens.
    juce::String lastInstructions;
};
} // namespace

class EditorDialogs : public EditorRig
{
protected:
    // The state the processor would hand a host to save. Two equal blocks mean that nothing saved
    // has changed, which covers the slots, the song chain and the parameters in one comparison.
    juce::MemoryBlock stateBlock()
    {
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        return block;
    }

    // A SafePointer turns null when its component is deleted, which is how a handler can tell that
    // the editor closed while the dialog was open.
    SafeEditor safeEditor() { return SafeEditor(editor); }

    Files::ScratchFolder scratch;
};

TEST_F(EditorDialogs, AChosenSampleLoadsIntoTheTargetSlot)
{
    const auto file = writeHit(scratch, "chosen hit");
    processor.instrument().panel().selectPad(9); // the dialog's target was fixed at its launch, not now

    // Slot 12 is passed in while pad 9 is selected. The sound must go to 12 and the selection stay
    // on 9, unlike a dropped file, which moves the selection.
    QuarnelEditor::sampleDialogClosed(safeEditor(), 12, file);
    EXPECT_EQ(slot(12).name, "chosen hit");
    EXPECT_EQ(slot(12).samples.size(), 2604u);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Imported chosen hit.wav.");
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 9);

    // The import's own failures end in its message.
    const auto text = scratch.file("text.wav");
    text.replaceWithText("text");
    QuarnelEditor::sampleDialogClosed(safeEditor(), 13, text);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64.");
}

TEST_F(EditorDialogs, ACancelledOrVanishedSampleChangesNothing)
{
    const auto before = slot(12);
    processor.instrument().panel().setStatusText("as it was");
    const auto folder = scratch.file("folder.wav");
    folder.createDirectory();

    // A cancelled dialog, a file that is no longer there and a folder with a sample's name. All
    // three are passed over in silence, and the last two would give an error message if dropped on
    // the editor.
    for (const auto& chosen : {juce::File(), scratch.file("gone.wav"), folder})
    {
        QuarnelEditor::sampleDialogClosed(safeEditor(), 12, chosen);
        EXPECT_EQ(processor.instrument().panel().statusText(), "as it was") << chosen.getFullPathName();
        EXPECT_EQ(slot(12), before);
    }
}

TEST_F(EditorDialogs, CallbacksAfterTheEditorIsGoneDoNothing)
{
    const auto file = writeHit(scratch, "late");
    const auto kit = scratch.file("late.qrnkit");
    // The kit is saved properly first, so that only the missing editor can be what keeps it from
    // opening later.
    ASSERT_TRUE(processor.instrument().files().saveKit(kit).succeeded());

    SafeEditor gone = safeEditor();
    closeEditor();
    // The calls below prove something only if the pointer has really become null.
    ASSERT_EQ(gone.getComponent(), nullptr);

    processor.instrument().panel().setStatusText("as it was");
    // Changed after the kit was saved, so that opening the kit by mistake would show up as a
    // different state block.
    processor.instrument().sequences().parseSongChain("4");
    const auto before = stateBlock();

    QuarnelEditor::sampleDialogClosed(gone, 12, file);
    QuarnelEditor::kitDialogClosed(gone, true, scratch.file("late save"));
    QuarnelEditor::kitDialogClosed(gone, false, kit);

    EXPECT_EQ(processor.instrument().panel().statusText(), "as it was");
    EXPECT_EQ(stateBlock(), before) << "no import, no kit opened";
    EXPECT_FALSE(scratch.file("late save.qrnkit").exists());
}

TEST_F(EditorDialogs, AKitSavedAsDrumsBecomesDrumsQrnkit)
{
    // An extension is added, replaced or kept, so all three names end as drums.qrnkit.
    for (const juce::String typed : {"drums", "drums.wav", "drums.qrnkit"})
    {
        SCOPED_TRACE(typed);
        const auto written = scratch.file("drums.qrnkit");
        // Removed before each round, or the file from the previous name would hide a save that
        // wrote nothing.
        written.deleteFile();
        processor.instrument().panel().setStatusText("before");

        QuarnelEditor::kitDialogClosed(safeEditor(), true, scratch.file(typed));

        EXPECT_EQ(processor.instrument().panel().statusText(),
                  "Saved kit with embedded samples and sequences.");
        juce::MemoryBlock content;
        ASSERT_TRUE(written.loadFileAsData(content));
        EXPECT_EQ(content, stateBlock()) << "a kit file holds exactly the state block";
        // For the third name the typed file is the written one, so the check that no other file
        // appeared applies to the first two only.
        if (typed != "drums.qrnkit")
        {
            EXPECT_FALSE(scratch.file(typed).exists());
        }
    }

    // A folder that does not exist cannot take a kit.
    QuarnelEditor::kitDialogClosed(safeEditor(), true, scratch.file("no such folder").getChildFile("drums"));
    // The save also fails with a message when the kit's folder is missing; the handler does not
    // create it.
    EXPECT_EQ(processor.instrument().panel().statusText(), "Kit operation failed.");
}

TEST_F(EditorDialogs, OpeningAKitReattachesThePadControlsAndReloadsTheSongField)
{
    processor.instrument().panel().selectPad(5);
    // Brings the pad controls over to pad 5 before its level is set and saved.
    editor->timerCallback();
    set("p5_level", 0.25f);
    processor.instrument().sequences().parseSongChain("1 2");
    const auto kit = scratch.file("kit.qrnkit");
    QuarnelEditor::kitDialogClosed(safeEditor(), true, kit);
    ASSERT_TRUE(kit.existsAsFile());

    // Changed after saving: the chain, and a half-typed text in the song field.
    processor.instrument().sequences().parseSongChain("5");
    auto& field = PanelWidgets::songChainEditor(*editor);
    // The false means that nobody is told of the new text, so the chain stays at 5 and the field
    // alone holds "9 9".
    field.setText("9 9", false);

    // Pad 5's level slider moved aside without telling anyone: only a new attachment puts it
    // back to the parameter, whose value the kit does not change.
    auto& level = PanelWidgets::padSliders(*editor)[5];
    // Sent without notice, so the parameter keeps 0.25 while the slider shows 0.9.
    level.setValue(0.9, juce::dontSendNotification);
    auto& reverse = PanelWidgets::reverseButton(*editor);
    reverse.setToggleState(true, juce::dontSendNotification);

    QuarnelEditor::kitDialogClosed(safeEditor(), false, kit);

    EXPECT_EQ(processor.instrument().panel().statusText(), "Opened kit.");
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 5);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{1, 2}));
    // The field is written again from the chain, in its own form: "1 2" was typed and "1, 2" comes
    // back.
    EXPECT_EQ(field.getText(), "1, 2");
    EXPECT_NEAR(level.getValue(), 0.25, 1e-6);
    EXPECT_FALSE(reverse.getToggleState());
}

TEST_F(EditorDialogs, AKitThatFailsToOpenChangesNothing)
{
    processor.instrument().sequences().parseSongChain("2 4");
    auto& field = PanelWidgets::songChainEditor(*editor);
    field.setText("2, 4", false);
    const auto before = stateBlock();

    const auto garbage = scratch.file("garbage.qrnkit");
    garbage.replaceWithText("not a kit");
    const auto empty = scratch.file("empty.qrnkit");
    empty.create();
    auto truncated = before;
    // The first half of a good kit. It begins as a real one does, so it must be turned down as a
    // whole, with nothing applied from the part that can be read.
    truncated.setSize(before.getSize() / 2);
    const auto cut = scratch.file("cut.qrnkit");
    cut.replaceWithData(truncated.getData(), truncated.getSize());

    // The last two are a file that does not exist and the scratch folder itself.
    for (const auto& file : {garbage, empty, cut, scratch.file("missing.qrnkit"), scratch.folder})
    {
        SCOPED_TRACE(file.getFileName());
        processor.instrument().panel().setStatusText("before");
        QuarnelEditor::kitDialogClosed(safeEditor(), false, file);
        EXPECT_EQ(processor.instrument().panel().statusText(), "Kit operation failed.");
        EXPECT_EQ(stateBlock(), before);
        // Opening a kit reloads this field, so its text is checked too: a failed opening must not
        // touch it.
        EXPECT_EQ(field.getText(), "2, 4");
    }
}

TEST_F(EditorDialogs, ACancelledKitDialogSaysNothing)
{
    processor.instrument().panel().setStatusText("as it was");
    const auto before = stateBlock();
    // An empty file means cancelled both when saving and when opening, and neither may replace the
    // status text with an error.
    QuarnelEditor::kitDialogClosed(safeEditor(), true, juce::File());
    QuarnelEditor::kitDialogClosed(safeEditor(), false, juce::File());
    EXPECT_EQ(processor.instrument().panel().statusText(), "as it was");
    EXPECT_EQ(stateBlock(), before);
}

// The buttons open the framework's dialog with the titles, patterns, initial files and modes
// the commands ask for, and what the dialog returns reaches the same handlers.
class EditorDialogWindows : public EditorDialogs
{
protected:
    void SetUp() override
    {
        // These tests can press buttons only in the framework's own window, not in one that
        // another program shows. GoogleTest calls TearDown() even after a skip here.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a platform file dialog program is installed; it cannot be driven here";
        ASSERT_TRUE(handleXErrorsAsAHostDoes());
        // Set before the editor is made, so that every dialog the test opens passes its header
        // words through `header`.
        juce::LookAndFeel::setDefaultLookAndFeel(&header);
        EditorDialogs::SetUp();
    }

    void TearDown() override
    {
        // The editor is closed first, since the check that follows expects its dialog to have gone
        // with it.
        EditorDialogs::TearDown();
        EXPECT_TRUE(openDialogs().empty()) << "closing the editor closes its dialog";
        // JUCE keeps only a pointer to the default look, so it is reset before `header` is
        // destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    HeaderWords header;

    // The one dialog on the desktop, once the click that opens it has been delivered.
    juce::FileChooserDialogBox* dialog()
    {
        // The click is delivered as a message, so there is no window to find until the queue has
        // been run.
        MessagePump::dispatchPending();
        const auto dialogs = openDialogs();
        // A function that returns a value cannot use ASSERT, so a wrong count is recorded here and
        // null is returned. Callers check for null before they use the box.
        EXPECT_EQ(dialogs.size(), 1u);
        return dialogs.size() == 1 ? dialogs.front() : nullptr;
    }

    static juce::FileBrowserComponent& browser(juce::FileChooserDialogBox& box)
    {
        // Dereferenced without a check: the box has to be a file dialog that already holds its
        // browser.
        return *findChild<juce::FileBrowserComponent>(box);
    }

    static bool shows(juce::FileChooserDialogBox& box, const juce::String& fileName)
    {
        const auto* filter = browser(box).getDisplayComponent()->directoryContentsList.getFilter();
        // Asks the dialog's filter about a name alone, so the file does not have to exist.
        return filter != nullptr && filter->isFileSuitable(juce::File("/tmp").getChildFile(fileName));
    }

    // A kit dialog: its title and mode, what it lists under the title, "My Kit.qrnkit" in the
    // documents folder to begin with, and only kit files listed.
    void expectKitDialog(juce::FileChooserDialogBox& box, const char* title, bool saving, const char* lists)
    {
        EXPECT_EQ(box.getName(), title);
        EXPECT_EQ(header.lastInstructions, lists);
        EXPECT_EQ(browser(box).isSaveMode(), saving);
        EXPECT_EQ(
            browser(box).getSelectedFile(0),
            juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("My Kit.qrnkit"));
        EXPECT_TRUE(shows(box, "kit.qrnkit"));
        EXPECT_FALSE(shows(box, "kit.wav"));
        EXPECT_FALSE(shows(box, "kit"));
    }

    // Picks `file` in the dialog and presses its Open or Save button.
    void pick(juce::FileChooserDialogBox& box, const juce::File& file)
    {
        auto& files = browser(box);
        // The name typed next carries no folder, so the browser's root has to supply it.
        files.setRoot(file.getParentDirectory());
        files.setFileName(file.getFileName());
        // The button is found by the browser's own word for its action, so the same helper serves
        // opening and saving.
        const auto verb = files.getActionVerb();
        auto* ok =
            findChild<juce::TextButton>(box, [&](juce::TextButton& b) { return b.getButtonText() == verb; });
        ASSERT_NE(ok, nullptr);
        ok->triggerClick();
        // triggerClick() only posts the click. The dialog closes and its handler runs while the
        // messages are dispatched, so results can be checked once this returns.
        MessagePump::dispatchPending();
    }

    void cancel(juce::FileChooserDialogBox& box)
    {
        auto* button = findChild<juce::TextButton>(box, [](juce::TextButton& b)
                                                   { return b.getButtonText() == "Cancel"; });
        ASSERT_NE(button, nullptr);
        button->triggerClick();
        MessagePump::dispatchPending();
    }
};

TEST_F(EditorDialogWindows, LoadSampleOpensAudioFilesIntoThePadSelectedAtTheClick)
{
    const auto file = writeHit(scratch, "picked");
    processor.instrument().panel().selectPad(5);
    click(PanelWidgets::loadSampleButton(*editor));

    auto* box = dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Load sample into selected pad");
    EXPECT_FALSE(browser(*box).isSaveMode());
    // With no starting file given, the browser falls back to the working directory.
    EXPECT_EQ(browser(*box).getRoot(), juce::File::getCurrentWorkingDirectory())
        << "no initial file or folder";
    for (const char* name : {"a.wav", "a.bwf", "a.rf64", "a.w64", "a.aif", "a.aiff", "a.aifc", "a.caf",
                             "a.flac", "a.ogg", "a.oga", "a.opus", "a.mp3"})
        EXPECT_TRUE(shows(*box, name)) << name;
    for (const char* name : {"a.txt", "a.qrnkit", "a.m4a", "a"})
        EXPECT_FALSE(shows(*box, name)) << name;

    // The selection moves while the dialog is open. The sound must still land in slot 5, the pad
    // selected at the click.
    processor.instrument().panel().selectPad(9);
    processor.instrument().panel().setStatusText("before");
    pick(*box, file);

    EXPECT_EQ(slot(5).name, "picked");
    EXPECT_EQ(processor.instrument().panel().statusText(), "Imported picked.wav.");
    EXPECT_TRUE(openDialogs().empty());
}

TEST_F(EditorDialogWindows, SaveKitSavesWithTheKitExtension)
{
    click(PanelWidgets::saveKitButton(*editor));
    auto* box = dialog();
    ASSERT_NE(box, nullptr);
    expectKitDialog(*box, "Save Ostravel kit", true, "Ostravel kit (*.qrnkit)");

    // Typed without an extension, so the window's answer is shown to go through the same naming as
    // a direct call to the handler.
    pick(*box, scratch.file("drums"));
    EXPECT_EQ(processor.instrument().panel().statusText(), "Saved kit with embedded samples and sequences.");
    EXPECT_TRUE(scratch.file("drums.qrnkit").existsAsFile());
    EXPECT_FALSE(scratch.file("drums").exists());
}

// A kit with a name of its own (a Hydrogen kit opened onto the pads) is saved under that name
// unless another is chosen.
TEST_F(EditorDialogWindows, SaveKitOffersTheKitsOwnName)
{
    // Needs Hydrogen's GMRockKit installed at this path; without it the test fails here, before
    // any dialog opens.
    ASSERT_TRUE(processor.instrument()
                    .kit()
                    .openForeignKit(juce::File("/usr/share/hydrogen/data/drumkits/GMRockKit"))
                    .opened());
    click(PanelWidgets::saveKitButton(*editor));
    auto* box = dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Save Ostravel kit");
    EXPECT_EQ(
        browser(*box).getSelectedFile(0),
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("GMRockKit.qrnkit"));
    // Cancelled, so the test writes nothing into the user's documents folder.
    cancel(*box);
}

TEST_F(EditorDialogWindows, OpenKitOpensAKitFileAndCancelSaysNothing)
{
    const auto kit = scratch.file("saved.qrnkit");
    processor.instrument().sequences().parseSongChain("7 8");
    ASSERT_TRUE(processor.instrument().files().saveKit(kit).succeeded());
    // The chain now differs from the saved one: 1 has to survive the cancelled dialog, and 7, 8
    // can come only from the kit.
    processor.instrument().sequences().parseSongChain("1");

    click(PanelWidgets::openKitButton(*editor));
    auto* box = dialog();
    ASSERT_NE(box, nullptr);
    expectKitDialog(*box, "Open Ostravel kit", false,
                    "Ostravel kit (*.qrnkit), Hydrogen drumkit (drumkit.xml, *.h2drumkit), SFZ kit (*.sfz)");

    processor.instrument().panel().setStatusText("as it was");
    cancel(*box);
    EXPECT_EQ(processor.instrument().panel().statusText(), "as it was");
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), std::vector<int>{1});

    click(PanelWidgets::openKitButton(*editor));
    // Looked up again, because the first box went away when it was cancelled and its pointer with
    // it.
    box = dialog();
    ASSERT_NE(box, nullptr);
    pick(*box, kit);
    EXPECT_EQ(processor.instrument().panel().statusText(), "Opened kit.");
    EXPECT_EQ(PanelWidgets::songChainEditor(*editor).getText(), "7, 8");
}

TEST_F(EditorDialogWindows, ANewDialogReplacesTheOpenOneAndClosingTheEditorAbandonsIt)
{
    click(PanelWidgets::loadSampleButton(*editor));
    // Clicked while the sample dialog is still wanted. dialog() accepts exactly one window, so the
    // second request must have replaced the first and not joined it.
    click(PanelWidgets::openKitButton(*editor));
    auto* box = dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Open Ostravel kit");

    processor.instrument().panel().setStatusText("as it was");
    const auto before = slot(0);
    closeEditor();
    // Leaves time for a late answer from the abandoned dialog to arrive, so that the checks below
    // would catch anything it did.
    MessagePump::runFor(100);
    EXPECT_TRUE(openDialogs().empty());
    EXPECT_EQ(processor.instrument().panel().statusText(), "as it was");
    EXPECT_EQ(slot(0), before);
}
} // namespace ostravel
