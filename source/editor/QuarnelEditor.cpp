/*
 * Builds the panel's widgets and ties them to the instrument in three ways: attachments carry
 * values between widgets and parameters, PanelGestures turns moves of the hand into edits, and
 * callbacks call the instrument directly. The faders and pad sliders are shared by all banks and
 * pads, so refreshPadControls attaches them anew when the bank, fader mode or selected pad
 * changes. For the painted parts, refreshPanel takes a snapshot, compares it with the one shown,
 * marks the changed areas and swaps the two; paint then draws from the shown one without asking
 * the instrument.
 */
#include "editor/QuarnelEditor.h"

#include "editor/PanelChanges.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPainting.h"
#include "editor/PanelZoom.h"
#include "editor/SegmentName.h"
#include "editor/WidgetIds.h"
#include "engine/PadName.h"
#include "engine/Rounding.h"
#include "processor/Quarnel.h"
#include "processor/ThreadRole.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
namespace
{
using PadMember = ParameterIds::PadMember;

// The fader mode box's entry that shows the bank's step grid instead of the faders.
constexpr int faderModeSteps = 4;

// The selected pad's sliders, in index order: their parameter and their caption.
constexpr std::array<PadMember, 6> padSliderMembers{PadMember::start, PadMember::end,  PadMember::loop,
                                                    PadMember::decay, PadMember::tune, PadMember::level};
// Runs parallel to padSliderMembers: entry i is the caption of the parameter at i, so the two
// lists change together.
const std::array<const char*, 6> padSliderCaptions{"START",   "END",     "LOOP LENGTH",
                                                   "DECAY s", "TUNE st", "LEVEL"};

void showAsPushButton(juce::Button& button)
{
    button.setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void styleSlider(juce::Slider& slider, juce::Slider::SliderStyle style,
                 juce::Slider::TextEntryBoxPosition box, int boxWidth, int boxHeight)
{
    slider.setSliderStyle(style);
    // False leaves the text box open for typing a value.
    slider.setTextBoxStyle(box, false, boxWidth, boxHeight);
}
} // namespace

QuarnelEditor::QuarnelEditor(Quarnel& owner)
    : juce::AudioProcessorEditor(owner)
    , instrument(owner.instrument())
    , parameters(owner.parameterState())
{
    setLookAndFeel(&panelLook);
    // Calls resized() at once, so the widgets get their bounds here, before the set-up functions
    // below add them to the panel.
    setSize(kWidth, kHeight);
    setWantsKeyboardFocus(true);

    setUpCommandButtons();
    setUpGlobalControls();
    setUpPadControls();
    setUpSelectors();
    setUpActions();
    nameWidgets();

    addAndMakeVisible(songChainEditor);
    showSongChain();
    songChainEditor.onReturnKey = [this] { updateSongChain(); };

    // Both refreshes run once by hand so that the panel has its content before it is first
    // painted, instead of at the first timer tick 50 ms later.
    refreshPadControls();
    timerCallback();
    startTimerHz(20);

    zoom = PanelZoom::load();
    // The qualified call goes past this class's own setScaleFactor, which would take the product
    // for the host's scale. At the standard zoom of 1 the host's scale is already right as it
    // stands.
    if (zoom != PanelZoom::standard)
        AudioProcessorEditor::setScaleFactor(hostScale * zoom);
}

void QuarnelEditor::setZoom(float newZoom)
{
    ThreadRole::expectMessageThread(__func__);
    // Snapped before it is saved, so 1.3 is kept and remembered as 1.25, and the size menu can
    // find the current step by exact comparison.
    zoom = PanelZoom::nearestStep(newZoom);
    PanelZoom::save(zoom);
    AudioProcessorEditor::setScaleFactor(hostScale * zoom);
}

void QuarnelEditor::setScaleFactor(float newScale)
{
    // The host's factor is kept apart from the user's zoom so that either can change alone. With a
    // host scale of 2 and a zoom of 1.5 the panel is drawn at 3; a later zoom of 1 gives 2 again.
    hostScale = newScale;
    AudioProcessorEditor::setScaleFactor(hostScale * zoom);
}

void QuarnelEditor::mouseDown(const juce::MouseEvent& event)
{
    // Only the popup-menu click on the panel's bare surface opens the size menu; other presses do
    // nothing here.
    if (!event.mods.isPopupMenu())
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader("Panel size");
    // The menu is shown asynchronously, so the editor may be closed while it is open. The
    // SafePointer turns null in that case and the choice is dropped.
    for (const float step : PanelZoom::steps)
        menu.addItem(juce::String(juce::roundToInt(step * 100.0f)) + " %", true, step == zoom,
                     [editor = juce::Component::SafePointer<QuarnelEditor>(this), step]
                     {
                         if (editor != nullptr)
                             editor->setZoom(step);
                     });
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition());
}

QuarnelEditor::~QuarnelEditor()
{
    // The timer goes first, so that no tick can reach an editor that is partly taken apart.
    stopTimer();
    // The component only refers to panelLook and does not own it, so the link is cut before
    // panelLook is destroyed.
    setLookAndFeel(nullptr);
    // An open dialog is abandoned; its callback finds the editor gone.
    chooser.reset();
    kitDialog.reset();

    // Every attachment goes before any widget it is attached to.
    comboAttachments.clear();
    reverseAttachment.reset();
    toggleAttachments.clear();
    padSliderAttachments.clear();
    faderAttachments.clear();
    mainAttachments.clear();
}

void QuarnelEditor::nameWidgets()
{
    namespace id = WidgetIds;
    // The single widgets, paired with the ids by which they can be looked up as child components.
    // The arrays follow below, with ids built from the index.
    const std::pair<juce::Component*, const char*> named[] = {
        {&runStopButton, id::runStop},
        {&recButton, id::rec},
        {&loadSampleButton, id::loadSample},
        {&deleteButton, id::deleteSample},
        {&commitTrimButton, id::commitTrim},
        {&armInputButton, id::armInput},
        {&recInputButton, id::recInput},
        {&saveKitButton, id::saveKit},
        {&openKitButton, id::openKit},
        {&allStopButton, id::allStop},
        {&clearSegButton, id::clearSegment},
        {&reverseButton, id::reverse},
        {&hostToggle, id::hostSync},
        {&filtersToggle, id::filters},
        {&pairAllocToggle, id::pairAlloc},
        {&songToggle, id::song},
        {&songChainEditor, id::songChain},
        {&midiHandle, id::midiHandle},
        {&bankGrid, id::bankStepGrid},
        {&masterSlider, id::master},
        {&tempoSlider, id::tempo},
        {&inputSlider, id::input},
        {&cutoffSlider, id::cutoff},
        {&resonanceSlider, id::resonance},
        {&speedSlider, id::speed},
        {&faderModeBox, id::faderMode},
        {&padModeBox, id::padMode},
        {&outputBox, id::output},
        {&segmentBox, id::segment},
        {&barsBox, id::bars},
        {&swingBox, id::swing},
        {&barPageBox, id::barPage},
    };
    for (const auto& [widget, name] : named)
        widget->setComponentID(name);

    for (int k = 0; k < static_cast<int>(bankButtons.size()); ++k)
        bankButtons[static_cast<size_t>(k)].setComponentID(id::bank(k));
    // One loop names buttons, faders and name labels, so the three arrays must be equally long.
    for (int k = 0; k < static_cast<int>(padButtons.size()); ++k)
    {
        padButtons[static_cast<size_t>(k)].setComponentID(id::pad(k));
        padFaders[static_cast<size_t>(k)].setComponentID(id::padFader(k));
        padNameLabels[static_cast<size_t>(k)].setComponentID(id::padName(k));
    }
    for (int i = 0; i < static_cast<int>(padSliders.size()); ++i)
    {
        padSliders[static_cast<size_t>(i)].setComponentID(id::padSlider(i));
        padSliderLabels[static_cast<size_t>(i)].setComponentID(id::padSliderCaption(i));
    }
    for (int k = 0; k < static_cast<int>(stepButtons.size()); ++k)
        stepButtons[static_cast<size_t>(k)].setComponentID(id::step(k));
}

void QuarnelEditor::setUpCommandButtons()
{
    // A braced list in a for loop needs elements of one type, hence the casts on the two buttons
    // whose class is not plain TextButton.
    for (juce::TextButton* button :
         {&runStopButton, &recButton, static_cast<juce::TextButton*>(&loadSampleButton), &deleteButton,
          &commitTrimButton, &armInputButton, &recInputButton, &saveKitButton,
          static_cast<juce::TextButton*>(&openKitButton), &allStopButton, &clearSegButton})
    {
        addAndMakeVisible(*button);
        showAsPushButton(*button);
    }

    for (auto* toggle : {&hostToggle, &filtersToggle, &pairAllocToggle, &songToggle})
    {
        addAndMakeVisible(*toggle);
        showAsPushButton(*toggle);
    }

    addAndMakeVisible(reverseButton);
    showAsPushButton(reverseButton);
    // Lets a click flip the toggle state. The button's attachment reads that state at the click,
    // so without this the parameter would not change.
    reverseButton.setClickingTogglesState(true);
    reverseButton.setTooltip("Reverse the selected pad on its next trigger");
}

void QuarnelEditor::setUpGlobalControls()
{
    const std::array<std::pair<WheelSlider*, const char*>, 6> globals{{
        {&masterSlider, ParameterIds::master},
        {&tempoSlider, ParameterIds::tempo},
        {&inputSlider, ParameterIds::input},
        {&cutoffSlider, ParameterIds::cutoff},
        {&resonanceSlider, ParameterIds::resonance},
        {&speedSlider, ParameterIds::speed},
    }};
    for (const auto& [slider, id] : globals)
    {
        addAndMakeVisible(*slider);
        styleSlider(*slider, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 60, 22);
        // Attached before it is watched, because watch expects a slider that already belongs to
        // the parameter it is told.
        mainAttachments.push_back(std::make_unique<SliderAttachment>(parameters, id, *slider));
        gestures.watch(*slider, id);
    }

    const std::array<std::pair<juce::Button*, const char*>, 4> toggles{{
        {&hostToggle, ParameterIds::sync},
        {&filtersToggle, ParameterIds::filters},
        {&pairAllocToggle, ParameterIds::allocate},
        {&songToggle, ParameterIds::song},
    }};
    for (const auto& [toggle, id] : toggles)
    {
        toggleAttachments.push_back(std::make_unique<ButtonAttachment>(parameters, id, *toggle));
        // These toggles keep one parameter for life, so the function returns a fixed id, held as a
        // copy; the reverse button looks its id up at each press.
        gestures.watch(*toggle, [id = juce::String(id)] { return id; });
    }
}

void QuarnelEditor::setUpPadControls()
{
    for (int k = 0; k < static_cast<int>(bankButtons.size()); ++k)
    {
        auto& button = bankButtons[static_cast<size_t>(k)];
        addAndMakeVisible(button);
        showAsPushButton(button);
        button.setButtonText(bankName(k));
        button.onClick = [this, k]
        {
            // The bank is selected before the refresh, which reads it back to decide which
            // parameters the faders get. Refreshing here spares the wait for the timer.
            instrument.panel().selectBank(k);
            refreshPadControls();
        };
    }

    for (size_t k = 0; k < padButtons.size(); ++k)
    {
        addAndMakeVisible(padButtons[k]);
        showAsPushButton(padButtons[k]);
        // Labels count from 1 and the pad handed to playPad from 0, so the button marked 1 plays
        // pad 0 of the row.
        padButtons[k].setButtonText(juce::String(static_cast<int>(k) + 1));
        padButtons[k].onClick = [this, k] { playPad(static_cast<int>(k)); };

        addAndMakeVisible(padFaders[k]);
        // Only styled here. Which parameter a fader moves depends on the bank and the fader mode,
        // so refreshPadControls attaches it.
        styleSlider(padFaders[k], juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 84, 20);

        addAndMakeVisible(padNameLabels[k]);
        padNameLabels[k].setJustificationType(juce::Justification::centred);
        padNameLabels[k].setFont(juce::Font(12.0f));
    }

    for (size_t k = 0; k < stepButtons.size(); ++k)
    {
        addAndMakeVisible(stepButtons[k]);
        showAsPushButton(stepButtons[k]);
        stepButtons[k].setButtonText(juce::String(static_cast<int>(k) + 1));
        stepButtons[k].onClick = [this, k] { toggleStep(static_cast<int>(k)); };
    }

    for (size_t i = 0; i < padSliders.size(); ++i)
    {
        addAndMakeVisible(padSliders[i]);
        styleSlider(padSliders[i], juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 54, 22);

        addAndMakeVisible(padSliderLabels[i]);
        // Index i links the caption to its slider and, in refreshPadControls, to the parameter it
        // moves.
        padSliderLabels[i].setText(padSliderCaptions[i], juce::dontSendNotification);
        padSliderLabels[i].setFont(juce::Font(11.0f));
    }
}

void QuarnelEditor::setUpSelectors()
{
    for (juce::ComboBox* box : std::initializer_list<juce::ComboBox*>{
             &faderModeBox, &padModeBox, &outputBox, &segmentBox, &barsBox, &swingBox, &barPageBox})
        addAndMakeVisible(*box);

    // Item ids start at 1 because a ComboBox uses 0 for no selection; the callbacks that need an
    // index subtract 1.
    faderModeBox.addItemList({"MIX", "TUNE", "DECAY", "STEPS"}, 1);
    // The notice is delivered later from the message loop, when setUpActions has already set
    // onChange; a synchronous one would come too early to reach it.
    faderModeBox.setSelectedId(1, juce::sendNotificationAsync);

    padModeBox.addItemList({"NORMAL", "MULTI PITCH", "MULTI LEVEL"}, 1);
    // Every new panel starts its pads in NORMAL; after that the box shows the mode in effect at
    // every refresh, and choosing an item is the only way the box sets it.
    instrument.panel().selectPadMode(static_cast<int>(PadPlayMode::normal));
    padModeBox.setSelectedId(1, juce::dontSendNotification);

    // The id is the output number itself, 1 to 8, so it can be written to the parameter and read
    // back from it without an offset.
    for (int output = 1; output <= 8; ++output)
        outputBox.addItem("Output " + juce::String(output), output);

    for (int segment = 0; segment < kSegmentCount; ++segment)
        segmentBox.addItem(segmentName(segment), segment + 1);

    barsBox.addItemList({"1 BAR", "2 BARS", "3 BARS", "4 BARS"}, 1);
    // Shown from the segment at every refresh; only a choice of the user writes a bar count.
    barsBox.setSelectedId(1, juce::dontSendNotification);

    swingBox.addItemList(swingChoiceNames(), 1);
    // The attachment below shows the parameter. A notification of this preselection would reach
    // the attachment as a user's choice, and inside a host, where the attachment's own first
    // update comes later, it would set the swing to 50% at every opening of the panel.
    swingBox.setSelectedId(1, juce::dontSendNotification);

    barPageBox.addItemList({"BAR 1", "BAR 2", "BAR 3", "BAR 4"}, 1);
    barPageBox.setSelectedId(1, juce::sendNotificationAsync);

    // The segment box also chooses the segment the panel shows and edits: the "pattern"
    // parameter names it.
    const std::array<std::pair<juce::ComboBox*, const char*>, 2> bound{{
        {&segmentBox, ParameterIds::pattern},
        {&swingBox, ParameterIds::swing},
    }};
    for (const auto& [box, id] : bound)
        if (auto* parameter = parameters.getParameter(id))
        {
            // The raw pointer captured below stays good while the vector grows, since growth moves
            // the unique_ptr and not the attachment it owns. The attachments are cleared only in
            // the destructor.
            comboAttachments.push_back(std::make_unique<ChoiceBoxAttachment>(*parameter, *box));
            gestures.watch(
                *box, [id = juce::String(id)] { return id; },
                [attachment = comboAttachments.back().get()] { attachment->takeChoice(); });
        }
}

void QuarnelEditor::setUpActions()
{
    faderModeBox.onChange = [this] { refreshPadControls(); };
    // The id less 1 is the mode: NORMAL has id 1 and gives 0, MULTI LEVEL has id 3 and gives 2.
    padModeBox.onChange = [this] { instrument.panel().selectPadMode(padModeBox.getSelectedId() - 1); };
    // Looks the selected pad up at each call, so the one output box writes to whichever pad is
    // selected when the choice is made.
    const auto selectedOutput = [this]
    { return padParameterId(instrument.panel().selectedPad(), PadMember::out); };
    // The box has no attachment, so its choice is written by hand: item 3 sets the parameter to 3.
    // Showing the value is left to refreshPadControls.
    gestures.watch(outputBox, selectedOutput,
                   [this, selectedOutput] {
                       instrument.parameters().setWithGesture(selectedOutput(),
                                                              static_cast<float>(outputBox.getSelectedId()));
                   });
    // Registered once, although its attachment is replaced with each selected pad, because the id
    // is asked for at the press.
    gestures.watch(reverseButton,
                   [this] { return padParameterId(instrument.panel().selectedPad(), PadMember::reverse); });
    barsBox.onChange = [this]
    {
        // The new bar count is written first; the page box is adjusted after it, and refreshPanel
        // then reads the page from that box.
        instrument.sequences().setSegmentBars(shownSegment, barsBox.getSelectedId());
        // The grid leaves a bar that no longer plays at once; the rest follows at the refresh.
        if (offerBarPages(barsBox.getSelectedId()))
            refreshPanel();
    };
    // Marked just before the list opens, so it shows which segments hold hits at that moment.
    segmentBox.beforeList = [this] { markSegmentsWithHits(); };
    segmentBox.onMenu = [this]
    { segmentMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&segmentBox)); };
    barPageBox.onMenu = [this]
    { barMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&barPageBox)); };
    for (int k = 0; k < static_cast<int>(stepButtons.size()); ++k)
    {
        auto& step = stepButtons[static_cast<size_t>(k)];
        // Here &step refers to the button in the array and not to the loop's variable, so it stays
        // valid after the loop; k is copied.
        step.onMenu = [this, &step, k]
        { stepMenu(k).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&step)); };
        step.onVelocity = [this, k](int velocity) { setStepButtonVelocity(k, velocity); };
    }

    runStopButton.onClick = [this] { instrument.sequences().toggleRun(); };
    recButton.onClick = [this] { instrument.sequences().toggleStepRecord(); };
    allStopButton.onClick = [this] { instrument.sequences().allStop(); };
    // Reads shownSegment at the click, so it clears the segment on show then and not the one shown
    // when the panel was built.
    clearSegButton.onClick = [this] { instrument.sequences().clearSegment(shownSegment); };
    setUpCommands();

    // Added without being made visible: the panel starts with the faders, and refreshPadControls
    // shows the grid when the mode is STEPS.
    addChildComponent(bankGrid);
    bankGrid.onToggle = [this](int row, int step) { toggleBankCell(row, step); };
    bankGrid.onVelocity = [this](int row, int step, int velocity)
    { setBankCellVelocity(row, step, velocity); };
    addAndMakeVisible(midiHandle);
    midiHandle.prepareFile = [this] { return writeGrooveForDrag(); };
    midiHandle.onClick = [this] { showGrooveMenu(); };
}

void QuarnelEditor::resized()
{
    namespace at = PanelLayout;
    // Bounds are fixed design units whatever the window's size; zoom and host scale are applied to
    // the whole editor by setScaleFactor.
    saveKitButton.setBounds(at::saveKitButton);
    openKitButton.setBounds(at::openKitButton);

    for (int k = 0; k < static_cast<int>(bankButtons.size()); ++k)
        bankButtons[static_cast<size_t>(k)].setBounds(at::bankButton(k));
    faderModeBox.setBounds(at::faderModeBox);
    padModeBox.setBounds(at::padModeBox);
    outputBox.setBounds(at::outputBox);
    loadSampleButton.setBounds(at::loadSampleButton);
    deleteButton.setBounds(at::deleteButton);
    commitTrimButton.setBounds(at::commitTrimButton);
    reverseButton.setBounds(at::reverseButton);

    masterSlider.setBounds(at::masterSlider);
    tempoSlider.setBounds(at::tempoSlider);
    inputSlider.setBounds(at::inputSlider);
    cutoffSlider.setBounds(at::cutoffSlider);
    resonanceSlider.setBounds(at::resonanceSlider);
    speedSlider.setBounds(at::speedSlider);
    filtersToggle.setBounds(at::filtersToggle);
    pairAllocToggle.setBounds(at::pairAllocToggle);

    for (int i = 0; i < static_cast<int>(padSliders.size()); ++i)
    {
        padSliderLabels[static_cast<size_t>(i)].setBounds(at::padSliderLabel(i));
        padSliders[static_cast<size_t>(i)].setBounds(at::padSlider(i));
    }

    armInputButton.setBounds(at::armInputButton);
    recInputButton.setBounds(at::recInputButton);
    allStopButton.setBounds(at::allStopButton);
    hostToggle.setBounds(at::hostToggle);

    for (int k = 0; k < static_cast<int>(padButtons.size()); ++k)
    {
        padFaders[static_cast<size_t>(k)].setBounds(at::padFader(k));
        padNameLabels[static_cast<size_t>(k)].setBounds(at::padNameLabel(k));
        padButtons[static_cast<size_t>(k)].setBounds(at::padButton(k));
    }

    segmentBox.setBounds(at::segmentBox);
    barsBox.setBounds(at::barsBox);
    swingBox.setBounds(at::swingBox);
    barPageBox.setBounds(at::barPageBox);
    clearSegButton.setBounds(at::clearSegButton);
    songToggle.setBounds(at::songToggle);
    recButton.setBounds(at::recButton);
    runStopButton.setBounds(at::runStopButton);
    songChainEditor.setBounds(at::songChainEditor);
    midiHandle.setBounds(at::midiHandle);
    // Takes the same place as the pad faders. Both always have their bounds, and only their
    // visibility is switched.
    bankGrid.setBounds(at::bankStepGrid);

    for (int k = 0; k < static_cast<int>(stepButtons.size()); ++k)
        stepButtons[static_cast<size_t>(k)].setBounds(at::stepButton(k));
}

void QuarnelEditor::refreshPadControls()
{
    const int bank = instrument.panel().currentBank();
    const int pad = instrument.panel().selectedPad();
    const int mode = faderModeBox.getSelectedId();

    // Attachments are rebuilt only on a change of bank or mode; other calls leave the faders
    // alone.
    if (bank != shownBank || mode != shownFaderMode)
    {
        // The old attachments go first. While one is alive, moving its fader to the new
        // parameter's value would also write that value into the old parameter.
        faderAttachments.clear();
        // Mode 2 is TUNE and 3 is DECAY; MIX (1) and STEPS (4) both give the level.
        const auto member = mode == 2 ? PadMember::tune : mode == 3 ? PadMember::decay : PadMember::level;
        for (int k = 0; k < static_cast<int>(padFaders.size()); ++k)
        {
            // Pads are numbered through all banks, so fader 3 of bank 2 moves pad 2 * kPadsPerBank
            // + 3.
            const auto id = padParameterId(bank * kPadsPerBank + k, member);
            auto& fader = padFaders[static_cast<size_t>(k)];
            faderAttachments.push_back(std::make_unique<SliderAttachment>(parameters, id, fader));
            // Watched again at each rebuild, so that the fader's next drag is recorded under the
            // new parameter's id.
            gestures.watch(fader, id);
        }
        shownBank = bank;
        shownFaderMode = mode;
        // STEPS puts the bank's grid in the faders' place; the faders keep their levels.
        const bool steps = mode == faderModeSteps;
        for (auto& fader : padFaders)
            fader.setVisible(!steps);
        bankGrid.setVisible(steps);
    }

    if (pad != shownPad)
    {
        padSliderAttachments.clear();
        for (size_t i = 0; i < padSliders.size(); ++i)
        {
            const auto id = padParameterId(pad, padSliderMembers[i]);
            padSliderAttachments.push_back(std::make_unique<SliderAttachment>(parameters, id, padSliders[i]));
            gestures.watch(padSliders[i], id);
        }
        // Reset before the new one is made: a new attachment sets the button to its own pad's
        // state, and an old one still listening would take that as a click and write it to the pad
        // just left.
        reverseAttachment.reset();
        reverseAttachment = std::make_unique<ButtonAttachment>(
            parameters, padParameterId(pad, PadMember::reverse), reverseButton);
        shownPad = pad;
    }

    const float output = instrument.parameters().value(padParameterId(pad, PadMember::out));
    // The parameter is a float and the ids are whole, so 2.9999 selects output 3. No notification
    // is sent, because onChange counts as a choice of the hand and would make an edit.
    outputBox.setSelectedId(roundHalfEven(output), juce::dontSendNotification);

    refreshPanel();
}

void QuarnelEditor::refreshPanel()
{
    // The only lock taken for painting: the copy. Everything after it runs without it.
    instrument.panel().fillPanelSnapshot(takenPanel.panel);
    // The page comes from the box and not from the snapshot, so it is added here, before the
    // comparison that decides what to repaint.
    takenPanel.barPage = barPageBox.getSelectedId();
    // Needs the previous snapshot beside the new one, so it has to run before the swap.
    takenPanel.padsLit = padsSounding(shownPanel.panel, takenPanel.panel);
    for (const auto& area : changedPanelAreas(shownPanel, takenPanel))
        repaint(area);
    // The older view becomes the buffer the next refresh fills. The repaints above only mark
    // areas; painting happens later and finds the new view in shownPanel.
    std::swap(shownPanel, takenPanel);
}

void QuarnelEditor::paint(juce::Graphics& g)
{
    // What the last refresh took, on the device's pixels: the static layer copied from its
    // image, the live one drawn over it where the clip lets it show.
    panelBackground.draw(g, getWidth(), getHeight());
    // Draws from shownPanel alone, so a repaint between two refreshes shows the same moment as the
    // last one.
    paintPanelContent(g, shownPanel);
}
} // namespace ostravel
