#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/BankStepGrid.h"
#include "editor/ChoiceBoxAttachment.h"
#include "editor/FreshListComboBox.h"
#include "editor/KitFileDialog.h"
#include "editor/MenuTextButton.h"
#include "editor/MidiDragHandle.h"
#include "editor/PadDragOut.h"
#include "editor/PanelBackground.h"
#include "editor/PanelGestures.h"
#include "editor/PanelView.h"
#include "editor/StepButton.h"
#include "processor/panel/EditorSnapshot.h"
#include "sequencer/BarCopy.h"
#include "sequencer/Segment.h"

namespace ostravel
{
class Instrument;
class Quarnel;

// The instrument's fixed-size window: 86 widgets where PanelLayout puts them, over a hand-painted
// panel, and the MIDI handle beside the status line. It reads what it shows through one snapshot
// of the processor and changes the processor only through its commands and parameter gestures.
// Audio files dropped on it load into pads; MIDI files dropped on the step grid become the
// segment.
class QuarnelEditor : public juce::AudioProcessorEditor,
                      public juce::Timer,
                      public juce::FileDragAndDropTarget
{
public:
    static constexpr int kWidth = 1180;
    // Every file dialog of the panel is the system's own where there is one.
    static constexpr bool useNativeDialog = true;
    static constexpr int kHeight = 842;

    // The window's look: LookAndFeel_V4 in the panel's colours, with its own button faces and
    // slider tracks. Everything else is LookAndFeel_V4's own drawing.
    class PanelLook : public juce::LookAndFeel_V4
    {
    public:
        PanelLook();

        void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                  const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                  bool shouldDrawButtonAsDown) override;

        void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                              juce::Slider& slider) override;
    };

    explicit QuarnelEditor(Quarnel& owner);
    ~QuarnelEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The pad keys "asdfghjk" play pads 1 to 8 of the current bank, in either case; space works
    // RUN / STOP; Ctrl + plus and Ctrl + minus, and the keypad's plus and minus alone, zoom the
    // panel in and out. Every other key is passed on.
    bool keyPressed(const juce::KeyPress& key) override;

    // The panel drawn larger or smaller as one, at one of PanelZoom::steps: the layout stays in
    // design units and the whole editor is scaled, by the user's zoom times the host's content
    // scale. The zoom is remembered for the user and used by every panel opened after.
    void setZoom(float zoom);
    float getZoom() const noexcept { return zoom; }
    // The host's content scale; it multiplies the user's zoom.
    void setScaleFactor(float newScale) override;
    // A right-click on the panel's background offers the zoom steps.
    void mouseDown(const juce::MouseEvent& event) override;

    // The periodic refresh: stores a finished input capture, re-attaches the per-pad controls
    // when needed, repaints what changed on the panel, lights the buttons and names the pads.
    void timerCallback() override;

    // A hit on pad k + 1 (k = 0..7) of the current bank, as its button or key plays it.
    void playPad(int k);

    // Whatever is offered is taken: the import reports what it cannot read.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    // Loads the files into consecutive pads, from the pad under (x, y) or else the selected pad,
    // while slots remain; the last one loaded becomes the selected pad. With Shift held, the
    // first file is chopped across the current bank instead. A MIDI file dropped on the step
    // grid is read into the segment the grid shows.
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // The MIDI handle: what a drag out of the window hands over, written to the temporary folder
    // (the song chain with SONG on, else the selected segment), and the menu a click opens.
    juce::File writeGrooveForDrag();
    void showGrooveMenu();
    // The dialogs of that menu: save the groove as a MIDI file, or read one into the segment.
    void launchGrooveChooser(bool save);

    // A pad button dragged out of the window: one hit of pad k + 1 of the current bank, written
    // to the temporary folder as the renderer's --bounce-pad writes it; the status line says
    // what was handed over, or why nothing was.
    juce::File writePadForDrag(int k);
    // The folder those files are written to.
    static juce::File padSoundsFolder();
    // The dialog of OPEN KIT's "Export kit as SFZ..." (a new folder).
    void launchSfzExportChooser();

    // The LOAD SAMPLE dialog; the file chosen goes to the pad selected now.
    void launchSampleChooser();
    // The SAVE KIT (save true) and OPEN KIT (save false) dialogs.
    void launchKitChooser(bool save);
    // LOAD SAMPLE's menu: chop a file across the current bank at its onsets, or into eight
    // equal slices; then the dialog that picks the file.
    void showChopMenu();
    // Kits: whether a file or folder dropped on the panel is a kit to open (a kit file or
    // another instrument's kit), opening one whatever its kind (the status line says how it
    // went; a kit that opens joins the recent kits), and OPEN KIT's right-click menu of the
    // installed and the recent kits, with the SFZ export below them.
    static bool isKitToOpen(const juce::File& file);
    void openKitFile(const juce::File& kitFile);
    juce::PopupMenu kitMenu();
    void showKitMenu();
    void launchChopChooser(bool equalSlices);

    // Re-attaches the faders when the bank or fader mode changed since the last call, the
    // selected pad's sliders and REVERSE when the selected pad changed, shows the selected
    // pad's output and brings the painted panel up to date (refreshPanel).
    void refreshPadControls();

    // The pattern tools' menus, each acting on the segment the panel shows: the segment box's
    // (copy, paste, duplicate to the next empty segment), the BAR box's (copy and paste the bar
    // shown, double the segment) and the step grid's (the selected pad's row: clear, shift a
    // step earlier or later, fill with a Euclidean rhythm). Each command is one edit.
    juce::PopupMenu segmentMenu();
    juce::PopupMenu barMenu();
    juce::PopupMenu rowMenu();
    // A step button's menu: the hit's velocity and detail (chance, repeats, nudge, cleared) when
    // the step is lit, then the row tools. Each command is one edit.
    juce::PopupMenu stepMenu(int stepButton);
    // The segment box's humanize presets and its reroll (a new seed) for `segment`, each one edit.
    void addHumanizeItems(juce::PopupMenu& menu, int segment);
    // Ctrl+C and Ctrl+V: the segment shown copied, and the copy pasted into the segment shown.
    void copyShownSegment();
    void pasteShownSegment();

    // Whether one of the panel's file dialogs is open.
    bool hasOpenDialog() const noexcept { return chooser != nullptr || kitDialog != nullptr; }

    // What a dialog does when it closes, with the file it returns (empty when cancelled). The
    // dialog may close after the editor is gone; then nothing happens.
    static void sampleDialogClosed(juce::Component::SafePointer<QuarnelEditor> editor, int targetSlot,
                                   const juce::File& chosen);
    static void kitMenuChosen(juce::Component::SafePointer<QuarnelEditor> editor, const juce::File& kit);
    static void kitDialogClosed(juce::Component::SafePointer<QuarnelEditor> editor, bool save,
                                const juce::File& chosen);
    static void chopDialogClosed(juce::Component::SafePointer<QuarnelEditor> editor, int bank,
                                 bool equalSlices, const juce::File& chosen);
    static void sfzDialogClosed(juce::Component::SafePointer<QuarnelEditor> editor, const juce::File& chosen);
    // `segment` is the one the dialog was opened for: none for the song chain.
    static void grooveDialogClosed(juce::Component::SafePointer<QuarnelEditor> editor, bool save,
                                   std::optional<int> segment, const juce::File& chosen);

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void setUpCommandButtons();
    void setUpGlobalControls();
    void setUpPadControls();
    void setUpSelectors();
    void setUpActions();
    void setUpCommands();
    // Gives every widget its component ID (WidgetIds).
    void nameWidgets();
    // Takes the lights snapshot and shows it (showLights), first bringing the bar page within the
    // segment's bars.
    void refreshLights();
    void showLights();
    // Offers in the BAR box only the bars of a segment of `bars` bars, and moves a page past them
    // to the last one; true when the page moved.
    bool offerBarPages(int bars);
    // Marks in the segment box's list the segments that hold hits.
    void markSegmentsWithHits();
    // Takes the processor's panel snapshot and repaints the areas where its painting differs
    // from what the panel shows; paint() draws only what the last refresh took.
    void refreshPanel();

    // Undoes (or redoes) the last edit and shows what was taken back.
    void takeBackEdit(bool undo);
    void toggleStep(int stepButton);
    // The step of the segment shown that step button `stepButton` stands for on the bar shown.
    int stepOfButton(int stepButton) const;
    // A drag on a lit step button: its hit given `velocity`, one edit.
    void setStepButtonVelocity(int stepButton, int velocity);
    // A click on the bank grid's cell of pad `row` + 1 of the bank it shows, at `step` of the bar
    // shown: the same toggle as the step grid's.
    void toggleBankCell(int row, int step);
    // A drag on the bank grid's cell: its hit at `velocity` (1..127), one edit.
    void setBankCellVelocity(int row, int step, int velocity);
    // Shows the bank grid the lights snapshot and the panel's playing step.
    void showBankGrid();
    void updateSongChain();
    void deleteSelectedSample();
    void commitSelectedTrim();
    void armInput();
    void recordInput();

    // Reads a MIDI file into `segment` and says what came of it.
    void importGroove(int segment, const juce::File& file);
    // Takes a drop whose first file is a MIDI file (true), else leaves it to the pads (false).
    bool takeDroppedGroove(const juce::StringArray& files, int x, int y);

    PanelLook panelLook;
    // The instrument the panel shows and commands, and the parameter tree its widgets are
    // attached to: both the owning processor's.
    Instrument& instrument;
    juce::AudioProcessorValueTreeState& parameters;
    // The panel's gestures on the parameters, each one edit of the history.
    PanelGestures gestures{instrument, parameters};

    std::array<juce::TextButton, 8> padButtons;
    std::array<juce::TextButton, 4> bankButtons;
    // A right-click offers the step's detail and the selected pad's row tools (stepMenu); a
    // vertical drag on a lit step sets its velocity.
    std::array<StepButton, 16> stepButtons;
    std::array<WheelSlider, 8> padFaders;
    std::array<juce::Label, 8> padNameLabels;
    std::array<WheelSlider, 6> padSliders;
    std::array<juce::Label, 6> padSliderLabels;
    WheelSlider masterSlider, tempoSlider, inputSlider, cutoffSlider, resonanceSlider, speedSlider;
    juce::ComboBox faderModeBox, padModeBox, outputBox, barsBox, swingBox;
    // A right-click offers the bar tools (barMenu).
    FreshListComboBox barPageBox;
    // Its list marks the segments that hold hits, looked up each time it opens; a right-click
    // offers the segment tools (segmentMenu).
    FreshListComboBox segmentBox;
    juce::TextButton runStopButton{"RUN / STOP"};
    juce::TextButton recButton{"REC"};
    MenuTextButton loadSampleButton{"LOAD SAMPLE"};
    juce::TextButton deleteButton{"DELETE"};
    juce::TextButton commitTrimButton{"COMMIT TRIM"};
    juce::TextButton armInputButton{"ARM INPUT"};
    juce::TextButton recInputButton{"REC INPUT"};
    juce::TextButton saveKitButton{"SAVE KIT"};
    MenuTextButton openKitButton{"OPEN KIT"};
    juce::TextButton allStopButton{"ALL STOP"};
    juce::TextButton clearSegButton{"CLEAR SEG"};
    juce::TextButton reverseButton{"REVERSE"};
    juce::ToggleButton hostToggle{"HOST"};
    juce::ToggleButton filtersToggle{"FILTERS"};
    juce::ToggleButton pairAllocToggle{"PAIR ALLOC"};
    juce::ToggleButton songToggle{"SONG"};
    juce::TextEditor songChainEditor;
    MidiDragHandle midiHandle;
    // In the faders' place while the fader mode is STEPS.
    BankStepGrid bankGrid;
    PadDragOut padDragOut{*this}; // after the pad buttons it watches, so it goes first

    std::vector<std::unique_ptr<SliderAttachment>> mainAttachments;
    std::vector<std::unique_ptr<SliderAttachment>> faderAttachments;
    std::vector<std::unique_ptr<SliderAttachment>> padSliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> toggleAttachments;
    std::unique_ptr<ButtonAttachment> reverseAttachment;
    std::vector<std::unique_ptr<ChoiceBoxAttachment>> comboAttachments;

    // What the pattern tools copied last, for their pastes: a whole segment, one bar.
    std::optional<Segment> copiedSegment;
    std::optional<BarCopy> copiedBar;

    // The file dialog that is open, at most one: a new one replaces it. A kit dialog is a
    // KitFileDialog where the framework shows its own.
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<KitFileDialog> kitDialog;

    float zoom = 1.0f;
    float hostScale = 1.0f;

    // Shows the hints of the widgets that have one (REVERSE) while the pointer rests on them.
    juce::TooltipWindow tooltipWindow{this};

    // The segment the bars box and the step grid showed at the last refresh: their clicks edit
    // this one, whatever the "pattern" parameter names by the time the click arrives.
    int shownSegment = 0;
    // The song chain the song field last took from the processor, and the text it showed for
    // it. A newer chain replaces the field's text unless the user is editing it, which is the
    // case exactly while the text differs from what the field last showed (having the keyboard
    // focus is not editing: the field keeps it after Return).
    std::uint32_t shownSongChainVersion = 0;
    juce::String shownSongChainText;
    void showSongChain();

    // The bank, selected pad and fader mode the rebuilt attachments were last made for.
    int shownBank = -1;
    int shownPad = -1;
    int shownFaderMode = -1;

    // The lights, refilled by every refresh; kept as a member so that it does not allocate.
    EditorSnapshot snapshot;

    // What the panel's painting shows, and the snapshot the next refresh takes to compare with
    // it. Message thread only.
    PanelView shownPanel;
    PanelView takenPanel;
    // The panel's static layer at the device's resolution.
    PanelBackground panelBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuarnelEditor)
};
} // namespace ostravel
