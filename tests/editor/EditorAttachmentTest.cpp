/*
 * Moves the editor's widgets as a user would and checks which processor parameters and sequencer
 * state change, then changes the state and checks what the widgets show. The faders are bound to
 * the eight pads of the current bank and the parameter chosen by the fader mode, while the other
 * pad controls are bound to the selected pad. A bank or pad chosen directly on the panel is shown
 * once timerCallback() or refreshPadControls() has run, so tests call one of these before reading
 * widgets. Slots run from 0 to 31 in four banks of eight, so fader 3 in bank 2 stands for slot 2 *
 * 8 + 3 = 19.
 */
#include "support/EditorRig.h"
#include "support/ManualPlayHead.h"

namespace ostravel
{

namespace
{
// Slots count through all banks, not within one: padId(19, "tune") gives "p19_tune".
juce::String padId(int slot, const char* suffix)
{
    return "p" + juce::String(slot) + "_" + suffix;
}

// Counts what a host hears about one parameter: gestures and value changes.
struct HostObserver final : juce::AudioProcessorListener
{
    // The processor must be a Quarnel and the id must name one of its parameters, since the lookup
    // result is used unchecked. The index is found before the listener is added, because callbacks
    // identify a parameter by index alone.
    HostObserver(juce::AudioProcessor& p, const juce::String& id)
        : processor(p)
    {
        index = dynamic_cast<juce::AudioProcessorParameterWithID*>(
                    static_cast<Quarnel&>(p).parameterState().getParameter(id))
                    ->getParameterIndex();
        processor.addListener(this);
    }
    // The processor keeps a plain pointer to its listeners, so the observer has to leave the list
    // before it goes. As a local of a test it ends before the fixture's processor does.
    ~HostObserver() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float) override
    {
        // The comparison adds 1 for the watched parameter and 0 for others, so traffic on other
        // parameters leaves the count alone.
        changes += i == index;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override
    {
        begins += i == index;
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override
    {
        ends += i == index;
    }

    juce::AudioProcessor& processor;
    // -1 matches no parameter index.
    int index = -1;
    int begins = 0;
    int ends = 0;
    int changes = 0;
};
} // namespace

class EditorAttachments : public EditorRig
{
protected:
    // Moves a slider as a user does and returns the parameters that changed.
    std::vector<juce::String> parametersMovedBy(juce::Slider& slider, double newValue)
    {
        // Takes a snapshot of every parameter that has an id, in the processor's order. Comparing
        // all of them lets a caller's one-element list prove both that the right parameter moved
        // and that no other did.
        std::vector<std::pair<juce::String, float>> before;
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(p))
                before.emplace_back(withId->paramID, p->getValue());

        // Synchronous notification runs the slider's listeners before setValue() returns, so the
        // attachment has already written the parameter when the values are compared below.
        slider.setValue(newValue, juce::sendNotificationSync);

        // The comparison is exact, and a parameter set to the value it already holds is not
        // reported. Callers must therefore pick a value that differs from the current one.
        std::vector<juce::String> moved;
        for (const auto& [id, old] : before)
            if (processor.parameterState().getParameter(id)->getValue() != old)
                moved.push_back(id);
        return moved;
    }

    // k is the position within the current bank, 0 to 7, not a slot.
    juce::Slider& fader(int k) { return PanelWidgets::padFaders(*editor)[static_cast<size_t>(k)]; }
    // The order is start, end, loop, decay, tune, level, so 4 is tune and 5 is level.
    juce::Slider& padSlider(int i) { return PanelWidgets::padSliders(*editor)[static_cast<size_t>(i)]; }
};

TEST_F(EditorAttachments, GlobalControlsMoveTheirParameters)
{
    auto& e = *editor;
    EXPECT_EQ(parametersMovedBy(PanelWidgets::masterSlider(e), -20.0), std::vector<juce::String>{"master"});
    EXPECT_EQ(parametersMovedBy(PanelWidgets::tempoSlider(e), 120.0), std::vector<juce::String>{"tempo"});
    EXPECT_EQ(parametersMovedBy(PanelWidgets::inputSlider(e), 3.0), std::vector<juce::String>{"input"});
    EXPECT_EQ(parametersMovedBy(PanelWidgets::cutoffSlider(e), 2000.0), std::vector<juce::String>{"cutoff"});
    EXPECT_EQ(parametersMovedBy(PanelWidgets::resonanceSlider(e), 0.5),
              std::vector<juce::String>{"resonance"});
    EXPECT_EQ(parametersMovedBy(PanelWidgets::speedSlider(e), 1.5), std::vector<juce::String>{"speed"});

    // Holds a reference, so the click and the later state check act on the editor's own toggle.
    struct ToggleCase
    {
        juce::ToggleButton& toggle;
        const char* id;
    };
    for (const auto& c : {ToggleCase{PanelWidgets::hostToggle(e), "sync"},
                          ToggleCase{PanelWidgets::filtersToggle(e), "filters"},
                          ToggleCase{PanelWidgets::pairAllocToggle(e), "allocate"},
                          ToggleCase{PanelWidgets::songToggle(e), "song"}})
    {
        SCOPED_TRACE(c.id);
        // The parameter reads 0 or 1, so 1 - before is the flipped state. Setting it back
        // afterwards tests the other direction, from parameter to toggle.
        const float before = value(c.id);
        click(c.toggle);
        EXPECT_EQ(value(c.id), 1.0f - before);
        set(c.id, before);
        EXPECT_EQ(c.toggle.getToggleState(), before > 0.5f);
    }
}

TEST_F(EditorAttachments, FadersFollowTheBankAndTheFaderMode)
{
    // Pad 5 lies in bank 0, outside both banks shown later, so a pad slider that followed the bank
    // would be caught.
    processor.instrument().panel().selectPad(5);
    set(padId(19, "tune"), 3.5f);

    // Item ids start at 1: 1 is the level, 2 the tune and 3 the decay.
    choose(PanelWidgets::faderModeBox(*editor), 2); // "TUNE"
    click(PanelWidgets::bankButtons(*editor)[2]);   // bank C
    EXPECT_EQ(processor.instrument().panel().currentBank(), 2);
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 5) << "a bank button does not select a pad";

    EXPECT_EQ(fader(3).getValue(), 3.5) << "the fader shows its parameter at once";
    EXPECT_EQ(fader(3).getMinimum(), -7.0);
    // Values run from -1.0 down to -4.5, inside the fader's range. Fader 3 goes to -2.5, away from
    // the 3.5 set above, so its move registers.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(parametersMovedBy(fader(k), -1.0 - k * 0.5),
                  std::vector<juce::String>{padId(16 + k, "tune")});

    click(PanelWidgets::bankButtons(*editor)[3]); // bank D
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(parametersMovedBy(fader(k), 2.0 + k * 0.25),
                  std::vector<juce::String>{padId(24 + k, "tune")});

    // The selected pad's sliders stayed on pad 5 through both bank changes.
    EXPECT_EQ(parametersMovedBy(padSlider(4), 6.0), std::vector<juce::String>{padId(5, "tune")});

    choose(PanelWidgets::faderModeBox(*editor), 3); // "DECAY"
    // Bank 3 is still shown, so fader 0 is slot 24 and fader 7 below is slot 31.
    EXPECT_EQ(parametersMovedBy(fader(0), 1.0), std::vector<juce::String>{padId(24, "decay")});
    choose(PanelWidgets::faderModeBox(*editor), 1); // "MIX"
    EXPECT_EQ(parametersMovedBy(fader(7), 0.25), std::vector<juce::String>{padId(31, "level")});
}

TEST_F(EditorAttachments, PadControlsFollowTheSelectedPadAndNotTheBank)
{
    // Listed in the order of the pad sliders, so index i names the parameter that slider i must
    // move.
    const char* suffixes[] = {"start", "end", "loop", "decay", "tune", "level"};
    const double newValues[] = {0.25, 0.5, 0.75, 1.25, -2.0, 0.5};

    set(padId(13, "out"), 6.0f);
    // Pad 13 is in bank 1. Clicking the first bank button below therefore shows a bank without the
    // selected pad.
    processor.instrument().panel().selectPad(13);
    editor->timerCallback();

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(parametersMovedBy(padSlider(i), newValues[i]),
                  std::vector<juce::String>{padId(13, suffixes[i])})
            << suffixes[i];
    EXPECT_EQ(PanelWidgets::outputBox(*editor).getText(), "Output 6");

    click(PanelWidgets::reverseButton(*editor));
    EXPECT_EQ(value(padId(13, "reverse")), 1.0f);
    click(PanelWidgets::reverseButton(*editor));
    EXPECT_EQ(value(padId(13, "reverse")), 0.0f);

    // A bank change leaves all of them on pad 13.
    click(PanelWidgets::bankButtons(*editor)[0]);
    // 0.125 differs from the 0.25 left by the loop, so a change must show up.
    EXPECT_EQ(parametersMovedBy(padSlider(0), 0.125), std::vector<juce::String>{padId(13, "start")});
    EXPECT_EQ(PanelWidgets::outputBox(*editor).getText(), "Output 6");
    click(PanelWidgets::reverseButton(*editor));
    EXPECT_EQ(value(padId(13, "reverse")), 1.0f);
}

TEST_F(EditorAttachments, ChoosingAnOutputIsOneHostGesture)
{
    set(padId(5, "out"), 3.0f);
    processor.instrument().panel().selectPad(5);
    editor->refreshPadControls();
    EXPECT_EQ(PanelWidgets::outputBox(*editor).getText(), "Output 3");

    // Created after the parameter was set up, so only the choice below is counted.
    HostObserver host(processor, padId(5, "out"));
    choose(PanelWidgets::outputBox(*editor), 8);

    EXPECT_EQ(value(padId(5, "out")), 8.0f);
    EXPECT_EQ(host.begins, 1);
    EXPECT_EQ(host.ends, 1);
    EXPECT_EQ(host.changes, 1);
    // Slot 13 is slot 5 one bank on (5 + 8), and nothing in this test writes its output.
    EXPECT_EQ(value(padId(13, "out")), 6.0f) << "no other pad's output moved";
}

TEST_F(EditorAttachments, SegmentBoxAndPatternAgreeBothWays)
{
    auto& box = PanelWidgets::segmentBox(*editor);
    set("pattern", 7.0f);
    EXPECT_EQ(box.getText(), "SEG 07");

    HostObserver host(processor, "pattern");
    // Segments count from 0 and item ids from 1, so item 43 is segment 42. Swing works alike: item
    // 6 gives 5.
    choose(box, 43);
    EXPECT_EQ(value("pattern"), 42.0f);
    EXPECT_EQ(host.begins, 1);
    EXPECT_EQ(host.ends, 1);

    auto& swing = PanelWidgets::swingBox(*editor);
    choose(swing, 6);
    EXPECT_EQ(value("swing"), 5.0f);
    set("swing", 1.0f);
    EXPECT_EQ(swing.getText(), "54%");
}

TEST_F(EditorAttachments, SteadyRefreshesMakeNoNewAttachments)
{
    // A new attachment sets its widget from the parameter at once, so a widget moved aside
    // without telling anyone shows whether its attachment was made anew.
    auto& reverse = PanelWidgets::reverseButton(*editor);
    auto moveAside = [&]
    {
        // Without notification the attachment hears nothing, so widget and parameter now disagree.
        fader(0).setValue(0.123, juce::dontSendNotification);
        padSlider(5).setValue(0.321, juce::dontSendNotification);
        reverse.setToggleState(true, juce::dontSendNotification);
    };

    moveAside();
    for (int i = 0; i < 5; ++i)
        editor->timerCallback();
    EXPECT_NEAR(fader(0).getValue(), 0.123, 1e-6);
    EXPECT_NEAR(padSlider(5).getValue(), 0.321, 1e-6);
    EXPECT_TRUE(reverse.getToggleState());

    // A new selected pad re-attaches the pad sliders and REVERSE but not the faders.
    processor.instrument().panel().selectPad(3);
    editor->timerCallback();
    EXPECT_NEAR(fader(0).getValue(), 0.123, 1e-6);
    // Slider 5 is the level, so it leaves 0.321 for pad 3's own level.
    EXPECT_NEAR(padSlider(5).getValue(), value(padId(3, "level")), 1e-6);
    EXPECT_FALSE(reverse.getToggleState());

    // A new bank re-attaches the faders only.
    moveAside();
    processor.instrument().panel().selectBank(1);
    editor->timerCallback();
    // Fader 0 of bank 1 is slot 8, and the fader mode is still the level.
    EXPECT_NEAR(fader(0).getValue(), value(padId(8, "level")), 1e-6);
    EXPECT_NEAR(padSlider(5).getValue(), 0.321, 1e-6);
    EXPECT_TRUE(reverse.getToggleState());
}

TEST_F(EditorAttachments, OpeningTheEditorPutsThePadsBackIntoNormalMode)
{
    // The mode is changed while no editor exists, so the reset seen below comes from opening one.
    closeEditor();
    processor.instrument().panel().selectPadMode(1); // MULTI PITCH
    openEditor();
    EXPECT_EQ(PanelWidgets::padModeBox(*editor).getText(), "NORMAL");
    EXPECT_EQ(static_cast<int>(processor.instrument().panel().padMode()), 0);

    choose(PanelWidgets::padModeBox(*editor), 3);
    EXPECT_EQ(static_cast<int>(processor.instrument().panel().padMode()), 2);
}

TEST_F(EditorAttachments, SequencerButtonsAct)
{
    restoreKit(
        [](KitDocument& kit)
        {
            // A cell is addressed by pad and step. With 16 steps to a bar, step 63 is the last of
            // bar 4, so clearing has to reach the far end of the segment.
            kit.segment(4).cell(2, 5) = 100;
            kit.segment(4).cell(30, 63) = 7;
        });
    set("pattern", 4.0f);
    editor->timerCallback(); // the panel shows segment 4
    // Copies the segment afresh at each call, so every check sees the state after the latest
    // click.
    const auto segment = [this] { return processor.instrument().sequences().copySegment(4); };

    choose(PanelWidgets::barsBox(*editor), 4);
    EXPECT_EQ(segment().bars, 4);

    click(PanelWidgets::clearSegButton(*editor));
    EXPECT_EQ(segment().cell(2, 5), 0);
    EXPECT_EQ(segment().cell(30, 63), 0);
    EXPECT_EQ(segment().bars, 4) << "clearing keeps the length";

    // Read rather than assumed, since the two clicks only have to flip the state and restore it.
    const bool run = processor.instrument().sequences().runRequested();
    click(PanelWidgets::runStopButton(*editor));
    EXPECT_EQ(processor.instrument().sequences().runRequested(), !run);
    click(PanelWidgets::runStopButton(*editor));
    EXPECT_EQ(processor.instrument().sequences().runRequested(), run);

    click(PanelWidgets::recButton(*editor));
    EXPECT_TRUE(processor.instrument().sequences().stepRecordOn());
    // Flips the run state while step record is on. If it was off, ALL STOP then has both to end.
    click(PanelWidgets::runStopButton(*editor));
    click(PanelWidgets::allStopButton(*editor));
    EXPECT_FALSE(processor.instrument().sequences().runRequested());
    EXPECT_FALSE(processor.instrument().sequences().stepRecordOn());
}

TEST_F(EditorAttachments, RefreshLightsTheButtonsAndNamesThePads)
{
    restoreKit(
        [](KitDocument& kit)
        {
            kit.empty(9, "A name of thirty characters ok");
            kit.segment(2).bars = 3;
            // Step 16 + 4 = 20 lies on bar page 2 as button 4. Pad 11's step 22 would light button
            // 6 if the row showed pads other than the selected one.
            kit.segment(2).cell(10, 16 + 4) = 90; // bar 2, step 5
            kit.segment(2).cell(11, 16 + 6) = 90; // another pad
        });
    processor.instrument().panel().selectBank(1);
    processor.instrument().panel().selectPad(10);
    set("pattern", 2.0f);
    choose(PanelWidgets::barPageBox(*editor), 2);
    processor.instrument().sequences().setStepRecord(true);

    editor->timerCallback();
    auto& e = *editor;

    // A name wider than its label ends in "..." and fits it.
    auto& label = PanelWidgets::padNameLabels(e)[1];
    const auto shown = label.getText();
    EXPECT_TRUE(shown.endsWith("...")) << shown;
    EXPECT_TRUE(juce::String("A name of thirty characters ok").startsWith(shown.dropLastCharacters(3)))
        << shown;
    // Measures with the label's own font and takes off its border, the width left for text.
    EXPECT_LE(label.getLookAndFeel().getLabelFont(label).getStringWidthFloat(shown),
              static_cast<float>(label.getBorderSize().subtractedFrom(label.getLocalBounds()).getWidth()));
    EXPECT_EQ(PanelWidgets::padNameLabels(e)[0].getText(), "EMPTY");
    // Pad 10 is button 2 of bank 1.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PanelWidgets::padButtons(e)[static_cast<size_t>(i)].getToggleState(), i == 2) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PanelWidgets::bankButtons(e)[static_cast<size_t>(i)].getToggleState(), i == 1) << i;
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(PanelWidgets::stepButtons(e)[static_cast<size_t>(j)].getToggleState(), j == 4) << j;
    EXPECT_EQ(PanelWidgets::barsBox(e).getText(), "3 BARS");
    EXPECT_FALSE(PanelWidgets::runStopButton(e).getToggleState());
    EXPECT_TRUE(PanelWidgets::recButton(e).getToggleState());

    // The clock plays without RUN: in sync with a host's running transport.
    ManualPlayHead host;
    processor.setPlayHead(&host);
    processor.prepareToPlay(48000.0, 512);
    set("sync", 1.0f);
    // One block lets the clock take up the host's transport and reach step 0.
    render(512);
    ASSERT_EQ(processor.instrument().sequences().currentStep(), 0);
    // If RUN were requested, the lit button would prove nothing about the host's transport.
    ASSERT_FALSE(processor.instrument().sequences().runRequested());
    editor->timerCallback();
    EXPECT_TRUE(PanelWidgets::runStopButton(e).getToggleState());
    // The play head is a local, and the processor outlives it.
    processor.setPlayHead(nullptr);

    // The refresh sets the bar count without notification: the segment keeps its length.
    MessagePump::dispatchPending();
    // Pending messages are delivered first, so a late change notification from the bars box would
    // already have acted on the segment.
    EXPECT_EQ(processor.instrument().sequences().copySegment(2).bars, 3);
}
} // namespace ostravel
