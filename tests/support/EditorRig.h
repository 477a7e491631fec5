#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "processor/Quarnel.h"
#include "support/MessagePump.h"
#include "support/QuarnelEditorTestAccess.h"

// A processor with its editor open, made the way a host makes it (createEditorIfNeeded), and
// with the editor's construction-time notifications delivered.
class EditorRig : public ::testing::Test
{
protected:
    using Access = QuarnelEditorTestAccess;

    void SetUp() override { openEditor(); }

    void TearDown() override
    {
        owned.reset();
        MessagePump::dispatchPending();
    }

    void openEditor()
    {
        owned.reset(processor.createEditorIfNeeded());
        editor = dynamic_cast<QuarnelEditor*>(owned.get());
        ASSERT_NE(editor, nullptr);
        MessagePump::dispatchPending();
    }

    void closeEditor()
    {
        owned.reset();
        editor = nullptr;
        MessagePump::dispatchPending();
    }

    // A click as the framework delivers it: through the button's own click message.
    void click(juce::Button& button)
    {
        button.triggerClick();
        MessagePump::dispatchPending();
    }

    // A choice in a combo box, delivered to its listeners and change handler at once.
    static void choose(juce::ComboBox& box, int id) { box.setSelectedId(id, juce::sendNotificationSync); }

    // The processor as a host runs it at 48000 Hz, with the stereo "Sample input" bus enabled.
    void prepareWithSampleInput(int blockSize = 512)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE(processor.setBusesLayout(layout));
        processor.prepareToPlay(48000.0, blockSize);
    }

    // `samples` host samples in blocks of at most 512, both input channels carrying `input`.
    void render(int samples, float input = 0.0f)
    {
        juce::MidiBuffer midi;
        const int channels =
            juce::jmax(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        for (int done = 0; done < samples;)
        {
            const int n = juce::jmin(512, samples - done);
            audio.setSize(channels, n, false, false, true);
            audio.clear();
            for (int ch = 0; ch < processor.getTotalNumInputChannels(); ++ch)
                juce::FloatVectorOperations::fill(audio.getWritePointer(ch), input, n);
            processor.processBlock(audio, midi);
            done += n;
        }
    }

    float value(const juce::String& id) const { return processor.getParameterValue(id); }
    void set(const juce::String& id, float plainValue) { processor.setParameterWithGesture(id, plainValue); }

    Quarnel processor;
    juce::AudioBuffer<float> audio;
    std::unique_ptr<juce::AudioProcessorEditor> owned;
    QuarnelEditor* editor = nullptr;
};
