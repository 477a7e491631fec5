#include "editor/BankStepGrid.h"
#include "editor/PanelLayout.h"
#include "support/DesktopEditorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
constexpr int kStepsMode = 4; // "STEPS" in the fader mode box

// The panel's whole picture as the window shows it now.
juce::Image picture(juce::Component& editor)
{
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

} // namespace

// The bank's beat at a glance: the fader mode STEPS, on the desktop, used with the pointer.
class EditorBankGrid : public DesktopEditorRig
{
protected:
    BankStepGrid& grid() { return PanelWidgets::bankStepGrid(*editor); }

    // The centre of a cell of the grid, in the editor's design units.
    juce::Point<float> cellCentre(int row, int step)
    {
        return (BankStepGrid::cellBounds(row, step).getCentre() + grid().getPosition()).toFloat();
    }

    // How bright the grid paints a cell: the green of its centre pixel.
    int brightness(int row, int step)
    {
        const auto at = cellCentre(row, step).toInt();
        return picture(*editor).getPixelAt(at.x, at.y).getGreen();
    }

    Segment segment(int index) { return processor.instrument().sequences().copySegment(index); }
};

// STEPS puts the grid of the bank's eight pads by the bar's sixteen steps in the faders' place,
// each cell as bright as its hit is loud and each row named after its pad; back on MIX the
// panel is exactly what it was.
TEST_F(EditorBankGrid, StepsShowsTheBanksBeatAndMixBringsTheFadersBack)
{
    const auto before = picture(*editor);
    choose(PanelWidgets::faderModeBox(*editor), kStepsMode);
    EXPECT_EQ(PanelWidgets::faderModeBox(*editor).getText(), "STEPS");
    editor->timerCallback();
    EXPECT_TRUE(grid().isVisible());
    for (auto& fader : PanelWidgets::padFaders(*editor))
        EXPECT_FALSE(fader.isVisible());

    // The demo beat: the closed hat (pad 3) at 100 on the beats and 75 between them; pad 5 empty.
    EXPECT_GT(brightness(2, 0), brightness(2, 2));
    EXPECT_GT(brightness(2, 2), brightness(2, 1));
    EXPECT_EQ(brightness(4, 0), brightness(4, 4)) << "two empty cells on a beat's first step alike";
    EXPECT_GT(brightness(0, 0), brightness(4, 0)) << "the kick on step 1";
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(grid().shown().names[static_cast<size_t>(row)],
                  PanelWidgets::padNameLabels(*editor)[static_cast<size_t>(row)].getText())
            << "row " << row + 1 << " is named after its pad";
    EXPECT_FALSE(samePixels(picture(*editor), before));

    choose(PanelWidgets::faderModeBox(*editor), 1);
    editor->timerCallback();
    EXPECT_FALSE(grid().isVisible());
    for (auto& fader : PanelWidgets::padFaders(*editor))
        EXPECT_TRUE(fader.isVisible());
    EXPECT_TRUE(samePixels(picture(*editor), before)) << "MIX shows the panel as it was";
}

// A click on a cell toggles that pad's step exactly as the step grid does, one edit each, and
// Ctrl+Z takes it back to the same bytes; the grid shows it at once.
TEST_F(EditorBankGrid, ClicksToggleCellsAsOneEditEach)
{
    choose(PanelWidgets::faderModeBox(*editor), kStepsMode);
    editor->timerCallback();
    const auto state = StateTestKit::stateOf(processor);
    const int dark = brightness(5, 3);

    desktop->clickAt(cellCentre(5, 3)); // pad 6, step 4: empty
    EXPECT_EQ(segment(0).cell(5, 3), 110);
    EXPECT_GT(brightness(5, 3), dark) << "lit without waiting for a refresh";
    desktop->clickAt(cellCentre(0, 0)); // the kick on step 1
    EXPECT_EQ(segment(0).cell(0, 0), 0);

    // The same cells from the step grid of the selected pad: the same toggle.
    auto expected = segment(0);
    processor.instrument().panel().selectPad(5);
    editor->timerCallback();
    desktop->clickOn(PanelWidgets::stepButtons(*editor)[3]);
    expected.cell(5, 3) = 0;
    EXPECT_EQ(segment(0), expected);
    desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z'));

    for (int undo = 0; undo < 2; ++undo)
        EXPECT_TRUE(desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')));
    processor.instrument().panel().selectPad(0);
    EXPECT_EQ(StateTestKit::stateOf(processor), state) << "three clicks, three edits, three undos";
    editor->timerCallback();
    EXPECT_EQ(brightness(5, 3), dark);

    // Bar 2 of a two-bar segment: the click lands on step 16 + 3 of that pad of the bank shown.
    choose(PanelWidgets::barsBox(*editor), 2);
    choose(PanelWidgets::barPageBox(*editor), 2);
    click(PanelWidgets::bankButtons(*editor)[3]); // bank D
    editor->timerCallback();
    desktop->clickAt(cellCentre(7, 3));
    EXPECT_EQ(segment(0).cell(31, 19), 110);
}

// While the sequencer runs, the step playing is marked across the rows.
TEST_F(EditorBankGrid, TheStepPlayingIsMarked)
{
    choose(PanelWidgets::faderModeBox(*editor), kStepsMode);
    editor->timerCallback();
    EXPECT_EQ(grid().shown().playingColumn, -1);
    const auto stopped = grid().createComponentSnapshot(grid().getLocalBounds());

    processor.instrument().sequences().toggleRun();
    render(512);
    editor->timerCallback();
    const int step = processor.instrument().sequences().currentStep();
    ASSERT_GE(step, 0);
    EXPECT_EQ(grid().shown().playingColumn, step % 16);
    EXPECT_FALSE(samePixels(grid().createComponentSnapshot(grid().getLocalBounds()), stopped));

    processor.instrument().sequences().toggleRun();
    render(512);
    editor->timerCallback();
    EXPECT_TRUE(samePixels(grid().createComponentSnapshot(grid().getLocalBounds()), stopped));
}

// A vertical drag from a cell sets its hit's velocity, up louder, as one edit at the release;
// from an empty cell it adds a hit at the velocity reached. The grid shows it as it moves.
TEST_F(EditorBankGrid, AVerticalDragSetsTheVelocity)
{
    choose(PanelWidgets::faderModeBox(*editor), kStepsMode);
    editor->timerCallback();
    const auto state = StateTestKit::stateOf(processor);
    const auto undo = [this]
    { return desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')); };

    const struct
    {
        int row, step;
        float rise; // design units up
        int velocity;
    } drags[] = {
        {2, 0, 20.0f, 120}, // the closed hat's 100
        {2, 2, -50.0f, 25}, // its 75
        {0, 0, 60.0f, 127}, // the kick's 120, as loud as it gets
        {5, 3, -30.0f, 80}, // an empty cell: 110 less 30
        {2, 4, -200.0f, 1}, // never below 1: a drag keeps the hit
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE(juce::String(d.row) + ":" + juce::String(d.step));
        const auto before = StateTestKit::stateOf(processor);
        const auto from = cellCentre(d.row, d.step);
        desktop->drag(from, from - juce::Point<float>(0.0f, d.rise));
        EXPECT_EQ(segment(0).cell(d.row, d.step), d.velocity);
        EXPECT_TRUE(undo());
        EXPECT_EQ(StateTestKit::stateOf(processor), before) << "one edit";
        EXPECT_TRUE(desktop->press(
            juce::KeyPress('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'Z')));
        EXPECT_EQ(segment(0).cell(d.row, d.step), d.velocity) << "redone";
    }
    // Louder cells paint brighter.
    EXPECT_GT(brightness(2, 0), brightness(2, 2));

    for (size_t i = 0; i < std::size(drags); ++i)
        EXPECT_TRUE(undo());
    EXPECT_EQ(StateTestKit::stateOf(processor), state);
}
} // namespace ostravel
