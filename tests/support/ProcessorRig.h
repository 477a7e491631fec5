#pragma once

#include <initializer_list>
#include <vector>

#include "processor/Quarnel.h"
#include "support/KitDocument.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{
// A processor driven the way a host drives it: a bus layout, prepareToPlay, then blocks of
// audio with MIDI. Channels follow the framework's layout: "Mix" on 0 and 1, then each enabled
// "Channel k" on the next channel.
struct ProcessorRig
{
    Quarnel processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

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

    void set(const char* id, float plainValue)
    {
        processor.instrument().parameters().setWithGesture(id, plainValue);
    }

    // Every slot empty, whatever the constructor put there (restored as a host restores).
    void emptyAllSlots()
    {
        KitDocument(processor.instrument()).emptyAll().restoreInto(processor.instrument());
    }

    // Slot `slot` holds `samples` (in the zone the memory chooses) at full pad level; the kit is
    // restored as a host restores.
    void loadSample(int slot, std::vector<int16_t> samples)
    {
        KitDocument(processor.instrument())
            .store(slot, std::move(samples))
            .restoreInto(processor.instrument());
        set(("p" + juce::String(slot) + "_level").toRawUTF8(), 1.0f);
    }

    // Slot `slot` holds a constant sample at full pad level, looping over its whole range.
    void loadLoop(int slot, int16_t value, int length = 20000)
    {
        loadSample(slot, SyntheticSamples::constant(length, value));
        set(("p" + juce::String(slot) + "_loop").toRawUTF8(), 1.0f);
    }

    void noteOn(int note, int velocity, int position, int channel = 1)
    {
        midi.addEvent(juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(velocity)), position);
    }

    void controller(int number, int position, int channel = 1, int value = 0)
    {
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, number, value), position);
    }

    // One block of n samples; the input channels carry `inputValue` on entry.
    juce::AudioBuffer<float>& render(int n, float inputValue = 0.0f)
    {
        const int channels =
            juce::jmax(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        buffer.setSize(channels, n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < processor.getTotalNumInputChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, inputValue);
        processor.processBlock(buffer, midi);
        return buffer;
    }

    float mix(int i) const { return buffer.getSample(0, i); }
};
} // namespace ostravel
