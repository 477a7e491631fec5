#pragma once

#include <initializer_list>

#include "processor/Quarnel.h"
#include "support/RigCommands.h"

namespace ostravel
{
// The framework's processor driven the way a host drives it: a bus layout, prepareToPlay, then
// blocks of audio with MIDI through processBlock. For what the shell itself does; a test of the
// instrument's behaviour plays an `InstrumentRig`.
struct ProcessorRig : RigCommands
{
    Quarnel processor;

    Instrument& instrument() override { return processor.instrument(); }
    const Instrument& instrument() const override { return processor.instrument(); }

    void prepare(double rate = 48000.0, int blockSize = 512) { processor.prepareToPlay(rate, blockSize); }

    // Enables the given direct outputs (1..8) as mono and the side input as `input`.
    bool setLayout(std::initializer_list<int> directs,
                   juce::AudioChannelSet input = juce::AudioChannelSet::disabled())
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference(0) = input;
        for (int k = 1; k <= 8; ++k)
            layout.outputBuses.getReference(k) = juce::AudioChannelSet::disabled();
        for (int k : directs)
            layout.outputBuses.getReference(k) = juce::AudioChannelSet::mono();
        return processor.setBusesLayout(layout);
    }

    // The side input's channels in the current layout (0: off).
    int inputChannelCount() const { return processor.getTotalNumInputChannels(); }

    // One block of n samples; the input channels carry `input` on entry.
    juce::AudioBuffer<float>& render(int n, const InputSignal& input)
    {
        const int channels = juce::jmax(inputChannelCount(), processor.getTotalNumOutputChannels());
        buffer.setSize(channels, n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < inputChannelCount(); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, input(ch, i));
        processor.processBlock(buffer, midi);
        takeWhatTheBlockSent();
        return buffer;
    }

    // One block of n samples; the input channels carry `inputValue` on entry.
    juce::AudioBuffer<float>& render(int n, float inputValue = 0.0f)
    {
        return render(n, [inputValue](int, int) { return inputValue; });
    }
};
} // namespace ostravel
