#pragma once

#include <functional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/Instrument.h"
#include "support/KitDocument.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{
// What a test does to an instrument it plays block by block, whatever drives the blocks (the
// headless `InstrumentRig` or the framework's processor in `ProcessorRig`): parameter gestures,
// a kit of synthetic samples restored as a host restores one, the MIDI of the next block and what
// the last block handed back.
// Channels follow the framework's layout: "Mix" on 0 and 1, then each enabled "Channel k" on the
// next channel.
struct RigCommands
{
    virtual ~RigCommands() = default;

    virtual Instrument& instrument() = 0;
    virtual const Instrument& instrument() const = 0;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi; // the next block's MIDI
    juce::MidiBuffer sent; // what the last block handed back

    // What the side input carries in a block: the value of (channel, sample).
    using InputSignal = std::function<float(int channel, int sample)>;

    void set(const char* id, float plainValue) { instrument().parameters().setWithGesture(id, plainValue); }

    // Every slot empty, whatever the constructor put there (restored as a host restores).
    void emptyAllSlots() { KitDocument(instrument()).emptyAll().restoreInto(instrument()); }

    // Slot `slot` holds `samples` (in the zone the memory chooses) at full pad level; the kit is
    // restored as a host restores.
    void loadSample(int slot, std::vector<int16_t> samples)
    {
        KitDocument(instrument()).store(slot, std::move(samples)).restoreInto(instrument());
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

    float mix(int i) const { return buffer.getSample(0, i); }

    // The pads whose voices sound, in the order of the voices.
    std::vector<int> activePads()
    {
        std::vector<int> pads;
        for (const auto& voice : instrument().audio().copyVoices())
            if (voice.active)
                pads.push_back(voice.pad);
        return pads;
    }

protected:
    RigCommands() = default;

    // The notes a block handed back, taken as a host takes them: the next block's MIDI holds only
    // what the test adds to it.
    void takeWhatTheBlockSent()
    {
        sent.swapWith(midi);
        midi.clear();
    }
};
} // namespace ostravel
