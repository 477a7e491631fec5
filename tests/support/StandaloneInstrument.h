#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/RenderingForm.h"
#include "processor/Instrument.h"
#include "processor/history/EditHistory.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
// The instrument with nothing around it but what it is handed: a parameter tree, a lock that
// stands for the framework's callback lock, and an edit history. The framework's tree cannot
// exist without a processor to attach to, so a bare one (no buses, no audio, no editor) owns it
// here; nothing of the plug-in's shell takes part. The audio thread's part is `render`, which
// holds the lock around the block as the framework does.
class StandaloneInstrument
{
public:
    StandaloneInstrument() = default;
    // The instrument in the given rendering form (engine/RenderingForm.h): the plain reference
    // rather than the fast form it otherwise plays with.
    explicit StandaloneInstrument(RenderingForm form)
        : instrument(tree, callbackLock, history, form)
    {
    }

    Instrument& operator*() noexcept { return instrument; }
    Instrument* operator->() noexcept { return &instrument; }

    juce::AudioProcessorValueTreeState& parameterTree() noexcept { return tree; }
    const juce::CriticalSection& lock() const noexcept { return callbackLock; }

    // One block of `frames` samples into a stereo Mix, with `midi` at its sample positions.
    juce::AudioBuffer<float>& render(int frames, juce::MidiBuffer& midi)
    {
        buffer.setSize(2, frames, false, false, true);
        buffer.clear();
        juce::AudioBuffer<float> noInput;
        AudioBlock block{buffer, std::move(noInput),
                         0,      juce::AudioBuffer<float>(buffer.getArrayOfWritePointers(), 2, frames),
                         midi,   nullptr};
        const juce::ScopedLock hold(callbackLock);
        instrument.renderBlock(block);
        return buffer;
    }

private:
    // Owns the parameter tree and nothing else.
    struct TreeOwner final : juce::AudioProcessor
    {
        const juce::String getName() const override { return "parameter tree"; }
        void prepareToPlay(double, int) override {}
        void releaseResources() override {}
        void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using juce::AudioProcessor::processBlock;
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram(int) override {}
        const juce::String getProgramName(int) override { return {}; }
        void changeProgramName(int, const juce::String&) override {}
        void getStateInformation(juce::MemoryBlock&) override {}
        void setStateInformation(const void*, int) override {}
    };

    TreeOwner owner;
    juce::AudioProcessorValueTreeState tree{owner, nullptr, "QuarnelState", createParameterLayout()};
    juce::CriticalSection callbackLock;
    EditHistory history;
    Instrument instrument{tree, callbackLock, history};
    juce::AudioBuffer<float> buffer;
};
} // namespace ostravel
