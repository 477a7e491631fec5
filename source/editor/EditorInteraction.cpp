#include "editor/QuarnelEditor.h"

#include "editor/FittedText.h"
#include "editor/PanelPalette.h"
#include "editor/PanelZoom.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// The panel's live behaviour: the periodic refresh, the pads and their keys, the step grid and
// the song-chain field.

namespace
{
// Pads 1..8 of the current bank, in this order.
const juce::String padKeys{"asdfghjk"};

// Beside a segment that holds hits in the segment box's list.
const juce::String segmentWithHitsMark{"NOTES"};

const juce::String songChainUpdated{"Song chain updated (segments 0-" + juce::String(kHighestSegment) + ")."};
} // namespace

void QuarnelEditor::timerCallback()
{
    ThreadRole::expectMessageThread(__func__);
    // A capture that has finished recording is stored before anything else is shown, so the
    // panel below already shows the new sample and its message.
    instrument.capture().settleFinishedWork();

    refreshPadControls();
    refreshLights();
}

void QuarnelEditor::refreshLights()
{
    const int bank = instrument.panel().currentBank();
    instrument.panel().fillLightsSnapshot(snapshot.lights, bank, barPageBox.getSelectedId());
    // A segment made shorter (here, by an undo, a restore) leaves no page past its end: the grid
    // shows its last bar, whose steps play, and the painted marks follow the page.
    if (offerBarPages(snapshot.lights.segmentBars))
    {
        instrument.panel().fillLightsSnapshot(snapshot.lights, bank, barPageBox.getSelectedId());
        refreshPanel();
    }
    showLights();
}

bool QuarnelEditor::offerBarPages(int bars)
{
    for (int page = 1; page <= kMaxBars; ++page)
        barPageBox.setItemEnabled(page, page <= bars);
    if (barPageBox.getSelectedId() <= bars)
        return false;
    barPageBox.setSelectedId(bars, juce::dontSendNotification);
    return true;
}

void QuarnelEditor::markSegmentsWithHits()
{
    ThreadRole::expectMessageThread(__func__);
    const auto mark = PanelPalette::colour(PanelPalette::accent);
    for (juce::PopupMenu::MenuItemIterator items(*segmentBox.getRootMenu()); items.next();)
    {
        auto& item = items.getItem();
        const bool hits = item.itemID > 0 && instrument.sequences().copySegment(item.itemID - 1).holdsHits();
        item.shortcutKeyDescription = hits ? segmentWithHitsMark : juce::String();
        item.colour = hits ? mark : juce::Colour();
    }
}

void QuarnelEditor::showLights()
{
    const auto& lights = snapshot.lights;

    for (int i = 0; i < static_cast<int>(bankButtons.size()); ++i)
        bankButtons[static_cast<size_t>(i)].setToggleState(i == lights.currentBank,
                                                           juce::dontSendNotification);

    for (int i = 0; i < static_cast<int>(padButtons.size()); ++i)
    {
        const auto index = static_cast<size_t>(i);
        // A name wider than the label ends in "...", never squeezed nor cut without a mark.
        auto& label = padNameLabels[index];
        const auto room = label.getBorderSize().subtractedFrom(label.getLocalBounds()).getWidth();
        label.setText(fittedText(lights.padNames[index], getLookAndFeel().getLabelFont(label),
                                 static_cast<float>(room)),
                      juce::dontSendNotification);
        padButtons[index].setToggleState(lights.selectedPad == lights.bank * kPadsPerBank + i,
                                         juce::dontSendNotification);
    }

    shownSegment = lights.segment;
    barsBox.setSelectedId(lights.segmentBars, juce::dontSendNotification);
    padModeBox.setSelectedId(static_cast<int>(lights.padMode) + 1, juce::dontSendNotification);

    // A chain that came another way (a restore, a kit) replaces the field's text, unless the
    // user is typing a chain of their own there right now.
    if (lights.songChainVersion != shownSongChainVersion && songChainEditor.getText() == shownSongChainText)
        showSongChain();

    for (size_t j = 0; j < stepButtons.size(); ++j)
    {
        stepButtons[j].setToggleState(lights.stepsLit[j], juce::dontSendNotification);
        stepButtons[j].show(lights.stepVelocities[j], lights.stepsWithDetail[j]);
    }
    showBankGrid();

    runStopButton.setToggleState(lights.runLit, juce::dontSendNotification);
    recButton.setToggleState(lights.recordLit, juce::dontSendNotification);
    armInputButton.setToggleState(lights.armInputLit, juce::dontSendNotification);
    recInputButton.setToggleState(lights.recInputLit, juce::dontSendNotification);
}

void QuarnelEditor::playPad(int k)
{
    ThreadRole::expectMessageThread(__func__);
    const int slot = k + instrument.panel().currentBank() * kPadsPerBank;
    const auto mode = instrument.panel().padMode();

    if (mode == PadPlayMode::multiPitch || mode == PadPlayMode::multiLevel)
        instrument.panel().playSelectedPadAs(k, mode);
    else
        instrument.panel().postPadHit(slot);

    refreshPadControls();
    // After a click the pad keys work at once.
    grabKeyboardFocus();
}

bool QuarnelEditor::keyPressed(const juce::KeyPress& key)
{
    ThreadRole::expectMessageThread(__func__);
    const auto c = juce::CharacterFunctions::toLowerCase(key.getTextCharacter());
    const int k = c == 0 ? -1 : padKeys.indexOfChar(c);
    if (k >= 0)
    {
        playPad(k);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        instrument.sequences().toggleRun();
        return true;
    }

    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; Ctrl+C and Ctrl+V copy and paste segments.
    const auto code = key.getKeyCode();
    if (key.getModifiers().isCommandDown())
    {
        const bool undoKey = code == 'Z' || code == 'z';
        const bool redoKey = (undoKey && key.getModifiers().isShiftDown()) || code == 'Y' || code == 'y';
        if (undoKey || redoKey)
        {
            takeBackEdit(!redoKey);
            return true;
        }
        // Ctrl+C and Ctrl+V copy and paste the segment shown.
        if (code == 'C' || code == 'c')
        {
            copyShownSegment();
            return true;
        }
        if (code == 'V' || code == 'v')
        {
            pasteShownSegment();
            return true;
        }
    }

    // The keypad's plus and minus zoom with Ctrl or without it (the framework hands them over on
    // some systems as the main keys' plus and minus, which then zoom alone too); Ctrl + plus also
    // on the = key, where plus needs Shift.
    const bool ctrl = key.getModifiers().isCommandDown();
    const int direction = code == juce::KeyPress::numberPadAdd || code == '+' || (ctrl && code == '=') ? 1
                          : code == juce::KeyPress::numberPadSubtract || code == '-'                   ? -1
                                                                                                       : 0;
    if (direction != 0)
    {
        setZoom(PanelZoom::stepFrom(zoom, direction));
        return true;
    }

    return false;
}

void QuarnelEditor::takeBackEdit(bool undo)
{
    ThreadRole::expectMessageThread(__func__);
    instrument.panel().setStatusText(
        (undo ? instrument.edits().undoEdit() : instrument.edits().redoEdit()).message());
    // The pad's sliders follow the parameters the edit put back; the song field follows the
    // chain version at the next refresh.
    shownPad = -1;
    refreshPadControls();
}

void QuarnelEditor::toggleStep(int stepButton)
{
    ThreadRole::expectMessageThread(__func__);
    const int page = barPageBox.getSelectedId();
    instrument.sequences().toggleStep(shownSegment, instrument.panel().selectedPad(),
                                      (page - 1) * kStepsPerBar + stepButton);
    // The button's light follows at the next refresh.
    refreshPanel();
}

int QuarnelEditor::stepOfButton(int stepButton) const
{
    return (barPageBox.getSelectedId() - 1) * kStepsPerBar + stepButton;
}

void QuarnelEditor::setStepButtonVelocity(int stepButton, int velocity)
{
    ThreadRole::expectMessageThread(__func__);
    instrument.sequences().setStepVelocity(shownSegment, instrument.panel().selectedPad(),
                                           stepOfButton(stepButton), velocity);
    refreshPanel();
    refreshLights();
}

void QuarnelEditor::toggleBankCell(int row, int step)
{
    ThreadRole::expectMessageThread(__func__);
    const int page = barPageBox.getSelectedId();
    instrument.sequences().toggleStep(shownSegment, snapshot.lights.bank * kPadsPerBank + row,
                                      (page - 1) * kStepsPerBar + step);
    // The grid shows the cell's new state at once.
    refreshPanel();
    refreshLights();
}

void QuarnelEditor::setBankCellVelocity(int row, int step, int velocity)
{
    ThreadRole::expectMessageThread(__func__);
    const int page = barPageBox.getSelectedId();
    instrument.sequences().setStepVelocity(shownSegment, snapshot.lights.bank * kPadsPerBank + row,
                                           (page - 1) * kStepsPerBar + step, velocity);
    refreshPanel();
    refreshLights();
}

void QuarnelEditor::showBankGrid()
{
    const auto& lights = snapshot.lights;
    BankStepGrid::View view;
    view.cells = lights.bankCells;
    view.names = lights.padNames;
    const int selectedRow = lights.selectedPad - lights.bank * kPadsPerBank;
    view.selectedRow = selectedRow >= 0 && selectedRow < kPadsPerBank ? selectedRow : -1;
    const int playing = shownPanel.panel.currentStep;
    view.playingColumn =
        playing >= 0 && playing / kStepsPerBar == shownPanel.barPage - 1 ? playing % kStepsPerBar : -1;
    bankGrid.show(view);
}

void QuarnelEditor::updateSongChain()
{
    ThreadRole::expectMessageThread(__func__);
    instrument.sequences().parseSongChain(songChainEditor.getText());
    // The chain as the processor understood it.
    showSongChain();
    instrument.panel().setStatusText(songChainUpdated);
}

void QuarnelEditor::showSongChain()
{
    // The version first: a chain replaced in between shows at the next refresh.
    shownSongChainVersion = instrument.sequences().songChainVersion();
    shownSongChainText = instrument.sequences().songChainText();
    songChainEditor.setText(shownSongChainText, false);
}
} // namespace ostravel
