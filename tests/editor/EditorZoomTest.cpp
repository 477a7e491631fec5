#include <optional>

#include "editor/PanelZoom.h"
#include "support/AudioFileFixtures.h"
#include "support/EditorRig.h"
#include "support/ScopedEnvironment.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
// The panel at the sizes a user picks, inside a host-like window: a parent component on the
// desktop that takes the editor's scaled size, as a plug-in host's wrapper does. Each test
// keeps its settings in a folder of its own, as a user of its own.
class EditorZoom : public EditorRig
{
protected:
    void SetUp() override
    {
        settingsHome.emplace("XDG_CONFIG_HOME", config.folder.getFullPathName().toStdString());
        EditorRig::SetUp();
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->removeChildComponent(editor);
        window.reset();
        EditorRig::TearDown();
        settingsHome.reset();
    }

    // The editor on the desktop in a window of its scaled size.
    void showInWindow()
    {
        window = std::make_unique<juce::Component>();
        window->addAndMakeVisible(editor);
        fitWindow();
        window->addToDesktop(0);
        window->setVisible(true);
        MessagePump::dispatchPending();
    }

    void fitWindow() { window->setSize(scaledBounds().getWidth(), scaledBounds().getHeight()); }

    // The editor's bounds as its parent sees them: its design size through its scale.
    juce::Rectangle<int> scaledBounds() const
    {
        return editor->getLocalBounds().toFloat().transformedBy(editor->getTransform()).toNearestInt();
    }

    // A real press and release of a mouse button at a point of the window, through its peer.
    void clickAt(juce::Point<float> position, juce::ModifierKeys button)
    {
        auto* peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, button, 0.0f, 0.0f,
                               time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, {}, 0.0f, 0.0f,
                               time + 20);
        MessagePump::dispatchPending();
    }

    static juce::KeyPress ctrl(int key) { return juce::KeyPress(key, juce::ModifierKeys::ctrlModifier, 0); }

    AudioFileFixtures::ScratchFolder config;
    std::optional<ScopedEnvironment> settingsHome;
    std::unique_ptr<juce::Component> window;
};
} // namespace

// At 150 % the whole panel is 1770 x 1263, and a click at the scaled centre of a widget reaches
// that widget; 100 % draws in design units exactly as before.
TEST_F(EditorZoom, TheWholePanelScalesAsOne)
{
    EXPECT_EQ(editor->getZoom(), 1.0f);
    EXPECT_TRUE(editor->getTransform().isIdentity());

    editor->setZoom(1.5f);
    EXPECT_EQ(scaledBounds(), juce::Rectangle<int>(0, 0, 1770, 1263));
    EXPECT_EQ(editor->getWidth(), 1180) << "the layout stays in design units";
    showInWindow();

    auto& run = PanelWidgets::runStopButton(*editor);
    const bool before = processor.instrument().sequences().runRequested();
    clickAt(run.getBounds().getCentre().toFloat() * 1.5f, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NE(processor.instrument().sequences().runRequested(), before);

    processor.instrument().panel().selectBank(0);
    clickAt(PanelWidgets::bankButtons(*editor)[2].getBounds().getCentre().toFloat() * 1.5f,
            juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(processor.instrument().panel().currentBank(), 2);
}

// Ctrl + plus and Ctrl + minus walk the steps and stop at their ends; a right-click on the
// background offers them in a menu.
TEST_F(EditorZoom, KeysAndTheBackgroundMenuChangeTheZoom)
{
    const struct
    {
        juce::KeyPress key;
        float zoom;
    } presses[] = {{ctrl('='), 1.25f}, {ctrl('+'), 1.5f},  {ctrl('='), 2.0f},
                   {ctrl('='), 2.0f},  {ctrl('-'), 1.5f},  {ctrl('-'), 1.25f},
                   {ctrl('-'), 1.0f},  {ctrl('-'), 0.75f}, {ctrl('-'), 0.75f}};
    for (const auto& p : presses)
    {
        EXPECT_TRUE(editor->keyPressed(p.key));
        EXPECT_EQ(editor->getZoom(), p.zoom) << p.key.getTextDescription();
    }
    EXPECT_FALSE(editor->keyPressed(juce::KeyPress('=', {}, '='))) << "without Ctrl the key is passed on";

    showInWindow();
    juce::PopupMenu::dismissAllActiveMenus();
    clickAt({4.0f, 4.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(dismissShownMenu()) << "no menu on a right-click of the background";
}

// The choice is the user's: a panel opened later starts at it, the host's content scale
// multiplies it, and neither the state nor a kit file holds it.
TEST_F(EditorZoom, TheChoiceIsRememberedForTheUserNotTheKit)
{
    const auto state = StateTestKit::stateOf(processor);
    editor->setZoom(1.25f);
    EXPECT_EQ(StateTestKit::stateOf(processor), state);
    EXPECT_TRUE(config.file("Ostravel").getChildFile("Ostravel.settings").existsAsFile());

    closeEditor();
    openEditor();
    EXPECT_EQ(editor->getZoom(), 1.25f);
    editor->setScaleFactor(2.0f);
    EXPECT_EQ(scaledBounds(), juce::Rectangle<int>(0, 0, 2950, 2105));

    // An unreadable or strange setting gives 100 %.
    config.file("Ostravel").getChildFile("Ostravel.settings").replaceWithText("not a settings file");
    EXPECT_EQ(PanelZoom::load(), 1.0f);
    EXPECT_EQ(PanelZoom::nearestStep(7.0f), 2.0f);
    EXPECT_EQ(PanelZoom::nearestStep(std::nanf("")), 1.0f);
}
} // namespace ostravel
