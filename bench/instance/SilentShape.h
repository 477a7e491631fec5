#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/BusLayout.h"
#include "processor/Quarnel.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
// A plug-in that looks to a host exactly like the instrument (the same buses, the same 271
// parameters with the same IDs and ranges in the same framework tree, MIDI in and out, a window)
// and does nothing, sending no MIDI: the floor against which the instrument's start, memory and
// blocks are measured.
class SilentShape final : public juce::AudioProcessor
{
public:
    SilentShape()
        : juce::AudioProcessor(Quarnel::makeBusesProperties())
        , parameters(*this, nullptr, "QuarnelState", createParameterLayout())
    {
    }

    const juce::String getName() const override { return "Ostravel Shape"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        midi.clear();
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 5.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override
    {
        return new juce::GenericAudioProcessorEditor(*this);
    }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "User kit"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
    bool isBusesLayoutSupported(const BusesLayout& layout) const override
    {
        return isSupportedBusLayout(layout);
    }

private:
    juce::AudioProcessorValueTreeState parameters;
};
} // namespace ostravel
