#include "engine/MachineConstants.h"
#include "engine/PadName.h"
#include "support/AudioFileFixtures.h"
#include "support/ComponentSearch.h"
#include "support/EditorRig.h"
#include "support/QuietXErrors.h"

namespace ostravel
{
namespace
{
namespace Files = AudioFileFixtures;

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return data;
}

// The file dialogs the framework shows on the desktop (this machine has no platform dialog).
juce::FileChooserDialogBox* theDialog()
{
    MessagePump::dispatchPending();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
            return dialog;
    return nullptr;
}

} // namespace

class EditorSoundsOut : public EditorRig
{
protected:
    // Presses pad button k with the pointer, drags it to `to` (the button's coordinates) and
    // lets go there; says what was handed over: the pad's sound written for the drag, or none.
    juce::File dragPad(int k, juce::Point<float> to)
    {
        auto& pad = PanelWidgets::padButtons(*editor)[static_cast<size_t>(k)];
        const int slot = processor.instrument().panel().currentBank() * kPadsPerBank + k;
        const auto written = QuarnelEditor::padSoundsFolder().getChildFile(
            processor.instrument().exports().padBounceFileName(slot));
        written.deleteFile();

        if (!editor->isOnDesktop())
        {
            editor->addToDesktop(0);
            editor->setVisible(true);
            MessagePump::dispatchPending();
        }
        auto* peer = editor->getPeer();
        if (peer == nullptr)
        {
            ADD_FAILURE() << "the panel has no window";
            return {};
        }
        const auto inWindow = [&](juce::Point<float> onPad)
        { return peer->globalToLocal(pad.localPointToGlobal(onPad)); };
        using Source = juce::MouseInputSource::InputSourceType;
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        const auto centre = pad.getLocalBounds().getCentre().toFloat();
        auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(Source::mouse, inWindow(centre), left, 0.0f, 0.0f, time);
        for (float step = 0.0f; step <= 1.0f; step += 0.25f)
            peer->handleMouseEvent(Source::mouse, inWindow(centre * (1.0f - step) + to * step), left, 0.0f,
                                   0.0f, time += 20);
        peer->handleMouseEvent(Source::mouse, inWindow(to), {}, 0.0f, 0.0f, time += 20);
        MessagePump::dispatchPending();
        return written.existsAsFile() ? written : juce::File();
    }

    Files::ScratchFolder scratch;
};

// Dragged out of the window, a pad hands over one hit as the renderer bounces it, and the status
// line says so; dragged within the window it hands over nothing; the kit stays as it was.
TEST_F(EditorSoundsOut, APadDraggedOutOfTheWindowHandsOverItsBounce)
{
    processor.prepareToPlay(44100.0, 256);
    processor.releaseResources();
    juce::MemoryBlock before;
    processor.getStateInformation(before);

    processor.instrument().panel().setStatusText("as it was");
    EXPECT_EQ(dragPad(2, {60.0f, -500.0f}), juce::File()) << "still inside the window";
    EXPECT_EQ(processor.instrument().panel().statusText(), "as it was");

    const auto handedOver = dragPad(2, {60.0f, -700.0f}); // above the panel's top edge
    ASSERT_TRUE(handedOver.existsAsFile());
    EXPECT_EQ(handedOver.getFileName(), processor.instrument().exports().padBounceFileName(2));
    EXPECT_TRUE(handedOver.getFileName().startsWith("A3 "));
    const auto expected =
        processor.instrument().exports().bouncePad(2, scratch.file("expected.wav"), 44100.0);
    ASSERT_TRUE(expected.written());
    EXPECT_EQ(bytesOf(handedOver), bytesOf(scratch.file("expected.wav")));
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Bounced " + processor.instrument().kit().padTitle(2) + " to " + handedOver.getFileName() +
                  " (" + juce::String(expected.seconds, 2) + " s at 44100 Hz).");

    juce::MemoryBlock after;
    processor.getStateInformation(after);
    EXPECT_EQ(after, before) << "a drag changes nothing";
    EXPECT_EQ(processor.instrument().edits().undoableEdits(), 0u);

    // A pad with no sample hands over nothing and says so.
    click(PanelWidgets::bankButtons(*editor)[3]);
    EXPECT_EQ(dragPad(7, {-2000.0f, 10.0f}), juce::File());
    EXPECT_EQ(processor.instrument().panel().statusText(), "D8 holds no sample: nothing to bounce.");
}

// OPEN KIT's right-click menu offers "Export kit as SFZ...": its dialog names a new folder, and
// the kit is written there.
TEST_F(EditorSoundsOut, OpenKitsMenuExportsTheKitAsAnSfzFolder)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a platform file dialog program is installed; it cannot be driven here";
    ASSERT_TRUE(handleXErrorsAsAHostDoes());

    // The right button opens the menu, and no dialog.
    auto& openKit = PanelWidgets::openKitButton(*editor);
    const auto centre = openKit.getLocalBounds().getCentre().toFloat();
    const juce::MouseEvent rightClick(juce::Desktop::getInstance().getMainMouseSource(), centre,
                                      juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &openKit, &openKit, juce::Time::getCurrentTime(),
                                      centre, juce::Time::getCurrentTime(), 1, false);
    openKit.mouseDown(rightClick);
    openKit.mouseUp(rightClick);
    MessagePump::dispatchPending();
    EXPECT_TRUE(dismissShownMenu());
    EXPECT_FALSE(editor->hasOpenDialog());

    // Its item (below any kits the menu lists) opens the folder dialog.
    auto menu = editor->kitMenu();
    std::function<void()> exportAction;
    for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
        if (items.getItem().text == "Export kit as SFZ...")
            exportAction = items.getItem().action;
    ASSERT_TRUE(exportAction != nullptr) << "no \"Export kit as SFZ...\" in OPEN KIT's menu";
    exportAction();
    auto* box = theDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Export kit as SFZ folder");
    auto& browser = *findChild<juce::FileBrowserComponent>(*box);
    EXPECT_TRUE(browser.isSaveMode());

    browser.setRoot(scratch.folder);
    browser.setFileName("Demo SFZ");
    auto* save = findChild<juce::TextButton>(*box, [&](juce::TextButton& b)
                                             { return b.getButtonText() == browser.getActionVerb(); });
    ASSERT_NE(save, nullptr);
    save->triggerClick();
    MessagePump::dispatchPending();

    const auto folder = scratch.file("Demo SFZ");
    EXPECT_TRUE(folder.getChildFile("Demo SFZ.sfz").existsAsFile());
    EXPECT_TRUE(processor.instrument().panel().statusText().startsWith("Exported "))
        << processor.instrument().panel().statusText();
    EXPECT_TRUE(processor.instrument().panel().statusText().endsWith(" pads as SFZ to Demo SFZ."))
        << processor.instrument().panel().statusText();

    // Again to the same name: refused, the folder as it was.
    QuarnelEditor::sfzDialogClosed(juce::Component::SafePointer<QuarnelEditor>(editor), folder);
    EXPECT_EQ(processor.instrument().panel().statusText(),
              "Demo SFZ exists already: choose a new folder name.");
    EXPECT_TRUE(folder.getChildFile("Demo SFZ.sfz").existsAsFile());
}
} // namespace ostravel
