#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/QuarnelEditor.h"
#include "processor/Quarnel.h"
#include "support/AudioFileFixtures.h"
#include "support/KitDocument.h"
#include "support/MessagePump.h"
#include "support/PanelWidgets.h"

namespace ostravel
{
// A processor with its editor open, made the way a host makes it (createEditorIfNeeded), and
// with the editor's construction-time notifications delivered.
class EditorRig : public ::testing::Test
{
protected:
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

    // The instrument's saved kit as `change` leaves it (samples, names, segments), restored as a
    // host restores a project, and the open panel refreshed on it. A restore also turns RUN and
    // REC off, puts the pads back in NORMAL mode, shows its own status text and empties the
    // history: switch things on after it.
    void restoreKit(const std::function<void(KitDocument&)>& change)
    {
        KitDocument kit(processor.instrument());
        change(kit);
        kit.restoreInto(processor.instrument());
        MessagePump::dispatchPending();
        if (editor != nullptr)
            editor->timerCallback();
    }

    // A click as the framework delivers it: through the button's own click message.
    void click(juce::Button& button)
    {
        button.triggerClick();
        MessagePump::dispatchPending();
    }

    // The right button pressed and let go at the centre of `target`, as the framework delivers it.
    static void rightClick(juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), centre,
                                     juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, &target, &target, juce::Time::getCurrentTime(), centre,
                                     juce::Time::getCurrentTime(), 1, false);
        target.mouseDown(event);
        target.mouseUp(event);
        MessagePump::dispatchPending();
    }

    // Closes the pop-up menu a gesture opened, waiting for it to appear on a loaded machine; false
    // when no menu came.
    static bool dismissShownMenu()
    {
        return MessagePump::runUntil([] { return juce::PopupMenu::dismissAllActiveMenus(); }, 2000);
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
            midi.clear(); // what the block before handed back is the host's, not this block's input
            processor.processBlock(audio, midi);
            done += n;
        }
    }

    // What a slot holds, to see that it changed or did not.
    struct SlotContent
    {
        std::vector<int16_t> samples;
        juce::String name;
        int zone = -1;

        bool operator==(const SlotContent&) const = default;
    };

    SlotContent slot(int s)
    {
        const juce::ScopedLock lock(processor.getCallbackLock());
        const auto& held = processor.instrument().kit().copySlot(s);
        return {held.samples, held.name, held.zone};
    }

    // A short sine, stereo, at 44100 Hz: what a user drops or picks.
    static juce::File writeHit(const AudioFileFixtures::ScratchFolder& scratch, const juce::String& name)
    {
        namespace Files = AudioFileFixtures;
        return Files::write(
            scratch, Files::Kind::wav16, name, 44100.0,
            Files::makeAudio(2, 4410, [](int, int i) { return Files::sine(i, 220.0, 44100.0, 0.5f); }));
    }

    float value(const juce::String& id) const { return processor.instrument().parameters().value(id); }
    void set(const juce::String& id, float plainValue)
    {
        processor.instrument().parameters().setWithGesture(id, plainValue);
    }

    Quarnel processor;
    juce::AudioBuffer<float> audio;
    std::unique_ptr<juce::AudioProcessorEditor> owned;
    QuarnelEditor* editor = nullptr;
};
} // namespace ostravel
