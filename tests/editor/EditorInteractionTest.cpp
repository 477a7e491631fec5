#include <cmath>

#include "support/EditorRig.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{

namespace
{
// Builds a pad's parameter name from its slot number: slot 10 with "level" gives "p10_level".
juce::String padId(int slot, const char* suffix)
{
    return "p" + juce::String(slot) + "_" + suffix;
}

// The pitch step a voice plays at for a tuning in semitones: multiples of 1/128, halves away
// from zero.
double pitchStep(double semitones)
{
    // For +7 semitones the ratio is about 1.4983, times 128 is 191.78, rounded to 192, which gives
    // 1.5. For -7 it is about 0.6674, then 85.43, then 85, which gives 0.6640625.
    return std::round(std::pow(2.0, semitones / 12.0) * 128.0) / 128.0;
}
} // namespace

class EditorInteraction : public EditorRig
{
protected:
    juce::TextButton& pad(int k) { return PanelWidgets::padButtons(*editor)[static_cast<size_t>(k)]; }
    juce::TextButton& step(int j) { return PanelWidgets::stepButtons(*editor)[static_cast<size_t>(j)]; }

    // The slots with a hit waiting in the trigger queue, and their velocities.
    std::vector<std::pair<int, float>> queuedHits()
    {
        std::vector<std::pair<int, float>> hits;
        for (int slot = 0; slot < 32; ++slot)
            if (const float v = processor.instrument().audio().queuedPadHit(slot); v != 0.0f)
                hits.emplace_back(slot, v);
        return hits;
    }

    void clearQueue()
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
            processor.instrument().audio().queuePadHit(slot, 0.0f);
    }

    // The voice a pad plays on, as it is now: the one of its output (pair allocation is off by
    // default).
    Voice voiceOf(int slot)
    {
        const int output = static_cast<int>(std::lround(value(padId(slot, "out"))));
        return processor.instrument().audio().copyVoices()[static_cast<size_t>(output - 1)];
    }

    Segment selectedSegment()
    {
        return processor.instrument().sequences().copySegment(std::lround(value("pattern")));
    }

    // RUN and REC switched on from the panel, and the clock running.
    void runAndRecord()
    {
        click(PanelWidgets::recButton(*editor));
        click(PanelWidgets::runStopButton(*editor));
        render(512);
        ASSERT_GE(processor.instrument().sequences().currentStep(), 0) << "the clock runs";
    }
};

TEST_F(EditorInteraction, NormalModeSelectsAndQueuesTheBanksSlot)
{
    restoreKit([](KitDocument& kit) { kit.store(10, SyntheticSamples::constant(4000, 1000)); });
    prepareWithSampleInput();
    const auto before = selectedSegment();
    runAndRecord();

    click(PanelWidgets::bankButtons(*editor)[1]); // bank B
    click(pad(2));                                // pad 3

    EXPECT_EQ(processor.instrument().panel().selectedPad(), 10);
    EXPECT_EQ(queuedHits(), (std::vector<std::pair<int, float>>{{10, 1.0f}}));
    editor->timerCallback();
    EXPECT_TRUE(pad(2).getToggleState());

    // The next block plays it at its first sample, at full velocity, and records it into the
    // playing segment.
    render(1);
    EXPECT_TRUE(queuedHits().empty());
    EXPECT_EQ(voiceOf(10).pad, 10);
    EXPECT_TRUE(voiceOf(10).active);
    EXPECT_EQ(voiceOf(10).gain, value(padId(10, "level")));

    int recorded = 0;
    const auto after = selectedSegment();
    for (int s = 0; s < Segment::maxSteps; ++s)
        recorded += after.cell(10, s) != before.cell(10, s);
    EXPECT_EQ(recorded, 1) << "the hit is written into the running segment";
}

TEST_F(EditorInteraction, MultiModesPlayTheSelectedPadWithoutRecordingIt)
{
    prepareWithSampleInput();
    processor.instrument().panel().selectPad(2); // a demo sound
    set(padId(2, "level"), 0.6f);
    click(PanelWidgets::bankButtons(*editor)[1]); // another bank: the multi modes ignore it
    runAndRecord();
    const auto segmentBefore = selectedSegment();
    const auto status = processor.instrument().panel().statusText();

    struct Case
    {
        int mode; // id in padModeBox
        const char* name;
    };
    for (const auto& c : {Case{2, "MULTI PITCH"}, Case{3, "MULTI LEVEL"}})
    {
        choose(PanelWidgets::padModeBox(*editor), c.mode);
        ASSERT_EQ(PanelWidgets::padModeBox(*editor).getText(), c.name);

        for (int k = 0; k < 8; ++k)
        {
            SCOPED_TRACE(juce::String(c.name) + " pad " + juce::String(k + 1));
            // No block runs in between: the voice starts at the click. Each click plays a pitch
            // step or a gain unlike the click before it (the first a pitch no hit of the running
            // segment plays), so what the voice holds comes from this click.
            click(pad(k));

            const auto voice = voiceOf(2);
            EXPECT_TRUE(voice.active);
            EXPECT_EQ(voice.time, 0.0) << "started by the click, not yet played";
            EXPECT_EQ(voice.pad, 2);
            if (c.mode == 2)
            {
                EXPECT_EQ(voice.step, pitchStep(7 - 2 * k)) << "pads 1..8 play +7 .. -7 semitones";
                EXPECT_EQ(voice.gain, 0.6f);
            }
            else
            {
                EXPECT_EQ(voice.step, pitchStep(value(padId(2, "tune"))));
                EXPECT_EQ(voice.gain, 0.6f * static_cast<float>(k + 1) * 0.125f);
            }
            EXPECT_EQ(processor.instrument().panel().selectedPad(), 2);
            EXPECT_TRUE(queuedHits().empty()) << "nothing goes through the queue";
        }
    }
    EXPECT_EQ(voiceOf(2).gain, 0.6f) << "MULTI LEVEL pad 8 plays at the pad's own level";

    render(2048);
    EXPECT_EQ(selectedSegment().cells, segmentBefore.cells) << "multi-mode hits are never recorded";
    EXPECT_EQ(processor.instrument().panel().statusText(), status);
}

TEST_F(EditorInteraction, MultiModeOnAnEmptySlotPlaysNothing)
{
    prepareWithSampleInput();
    ASSERT_TRUE(processor.instrument().kit().copySlot(20).samples.empty());
    processor.instrument().panel().selectPad(20);
    const auto status = processor.instrument().panel().statusText();

    for (int mode : {2, 3})
    {
        choose(PanelWidgets::padModeBox(*editor), mode);
        for (int k = 0; k < 8; ++k)
        {
            click(pad(k));
            for (const auto& voice : processor.instrument().audio().copyVoices())
                EXPECT_FALSE(voice.active) << "mode " << mode << " pad " << k + 1;
        }
    }
    EXPECT_EQ(processor.instrument().panel().selectedPad(), 20);
    EXPECT_TRUE(queuedHits().empty());
    EXPECT_EQ(processor.instrument().panel().statusText(), status);
}

TEST_F(EditorInteraction, PadKeysPlayTheCurrentBankAndSpaceWorksRunStop)
{
    click(PanelWidgets::bankButtons(*editor)[2]); // bank C

    const juce::String keys = "asdfghjk";
    for (int k = 0; k < 8; ++k)
        for (bool upper : {false, true})
        {
            const auto c = upper ? juce::CharacterFunctions::toUpperCase(keys[k]) : keys[k];
            SCOPED_TRACE(juce::String::charToString(c));
            clearQueue();
            const juce::KeyPress key(
                static_cast<int>(c),
                upper ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys::noModifiers, c);
            EXPECT_TRUE(editor->keyPressed(key));
            EXPECT_EQ(processor.instrument().panel().selectedPad(), 16 + k);
            EXPECT_EQ(queuedHits(), (std::vector<std::pair<int, float>>{{16 + k, 1.0f}}));
        }

    clearQueue();
    for (juce::juce_wchar other : {'l', 'q', '1', ';'})
        EXPECT_FALSE(editor->keyPressed(juce::KeyPress(static_cast<int>(other), {}, other)))
            << static_cast<char>(other);
    EXPECT_TRUE(queuedHits().empty());

    const bool run = processor.instrument().sequences().runRequested();
    const juce::KeyPress space(juce::KeyPress::spaceKey, {}, ' ');
    EXPECT_TRUE(editor->keyPressed(space));
    EXPECT_EQ(processor.instrument().sequences().runRequested(), !run);
    EXPECT_TRUE(editor->keyPressed(space));
    EXPECT_EQ(processor.instrument().sequences().runRequested(), run);
    EXPECT_TRUE(queuedHits().empty());
}

TEST_F(EditorInteraction, StepButtonsToggleTheShownBarOfTheSelectedPad)
{
    restoreKit(
        [](KitDocument& kit)
        {
            kit.segment(6).cell(4, 5) = 0;
            kit.segment(6).cell(4, 9) = 77;
        });
    set("pattern", 6.0f);
    processor.instrument().panel().selectPad(4);
    editor->timerCallback(); // the grid shows segment 6
    const auto segment = [this] { return processor.instrument().sequences().copySegment(6); };
    const auto before = segment();

    click(step(5));
    EXPECT_EQ(segment().cell(4, 5), 110);
    editor->timerCallback();
    EXPECT_TRUE(step(5).getToggleState()) << "the light follows at the next refresh";
    click(step(5));
    EXPECT_EQ(segment().cells, before.cells) << "two clicks restore the cell";
    editor->timerCallback();
    EXPECT_FALSE(step(5).getToggleState());

    // A set cell is cleared by the first click and set to 110 by the second.
    click(step(9));
    EXPECT_EQ(segment().cell(4, 9), 0);
    click(step(9));
    EXPECT_EQ(segment().cell(4, 9), 110);

    // Bar 3's first step is step 32, once the segment has a third bar to show.
    ASSERT_EQ(segment().bars, 1);
    choose(PanelWidgets::barsBox(*editor), 3);
    choose(PanelWidgets::barPageBox(*editor), 3);
    click(step(0));
    auto expected = before;
    expected.bars = 3;
    expected.cell(4, 9) = 110;
    expected.cell(4, 32) = 110;
    EXPECT_EQ(segment().cells, expected.cells);
    editor->timerCallback();
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(step(j).getToggleState(), j == 0) << j;
}

TEST_F(EditorInteraction, ReturnInTheSongFieldUpdatesTheChain)
{
    auto& field = PanelWidgets::songChainEditor(*editor);
    field.setText("3 3 x 7", true);
    MessagePump::dispatchPending();
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), std::vector<int>{0})
        << "typing alone changes nothing";

    EXPECT_TRUE(field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    MessagePump::dispatchPending();

    EXPECT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{3, 3, 7}));
    EXPECT_EQ(field.getText(), "3, 3, 7");
    EXPECT_EQ(processor.instrument().panel().statusText(), "Song chain updated (segments 0-99).");

    // Leaving the field without Return keeps the chain.
    field.setText("12", true);
    editor->grabKeyboardFocus();
    MessagePump::dispatchPending();
    EXPECT_EQ(processor.instrument().sequences().copySongChain(), (std::vector<int>{3, 3, 7}));
}
} // namespace ostravel
