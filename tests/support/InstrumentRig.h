#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>

#include "support/RigCommands.h"
#include "support/StandaloneInstrument.h"

namespace ostravel
{
// The instrument on its own, driven block by block as the plug-in's audio callback drives it:
// the direct outputs and the side input on the channels the framework would give them, a rate
// prepared, then blocks of audio with MIDI and the host's play head. No framework processor
// takes part; `lock()` stands for its callback lock.
struct InstrumentRig : RigCommands
{
    StandaloneInstrument standalone;

    Instrument& instrument() override { return *standalone; }
    const Instrument& instrument() const override { return *standalone; }
    const juce::CriticalSection& lock() const noexcept { return standalone.lock(); }

    void prepare(double rate = 48000.0) { instrument().audio().prepare(rate); }

    // Enables the given direct outputs (1..8), each on the next channel after the Mix's two in
    // the order of their numbers; the others are off.
    void enableDirectOutputs(std::initializer_list<int> directs)
    {
        std::array<int, kVoiceCount> channels{};
        outputChannels = 2;
        for (int k = 1; k <= kVoiceCount; ++k)
            channels[static_cast<size_t>(k - 1)] =
                std::find(directs.begin(), directs.end(), k) != directs.end() ? outputChannels++ : -1;
        instrument().audio().setDirectOutputChannels(channels);
    }

    // The side input on, with `channels` channels (0: off), which share the buffer's first
    // channels with the Mix as in the framework.
    void enableInput(int channels) { inputChannels = channels; }

    void setPlayHead(juce::AudioPlayHead* head) { playHead = head; }

    int inputChannelCount() const { return inputChannels; }

    // One block of n samples; the input channels carry `input` on entry.
    juce::AudioBuffer<float>& render(int n, const InputSignal& input)
    {
        buffer.setSize(std::max(inputChannels, outputChannels), n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < inputChannels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, input(ch, i));
        standalone.renderBlock(buffer, inputChannels, midi, playHead);
        takeWhatTheBlockSent();
        return buffer;
    }

    // One block of n samples; the input channels carry `inputValue` on entry.
    juce::AudioBuffer<float>& render(int n, float inputValue = 0.0f)
    {
        return render(n, [inputValue](int, int) { return inputValue; });
    }

private:
    int inputChannels = 0;
    int outputChannels = 2;
    juce::AudioPlayHead* playHead = nullptr;
};
} // namespace ostravel
