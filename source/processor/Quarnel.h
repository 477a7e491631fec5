#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/CallerMidiRoom.h"
#include "processor/Instrument.h"
#include "processor/history/EditHistory.h"
#include "processor/parameters/TreeParameterStore.h"

namespace ostravel
{
// The framework's processor around the instrument: the host's overrides, the bus layout, the
// parameter tree, and the audio callback, which hands each block to the instrument under the
// framework's callback lock. It owns one `Instrument`, the `EditHistory` its edits go through and
// the parameter store that backs its parameters with the tree; the editor uses the instrument's
// parts.
class Quarnel : public juce::AudioProcessor, private juce::Timer
{
public:
    Quarnel();
    ~Quarnel() override;

    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // Bypassed by the host (its bypass switch, LV2's "enabled" port): the outputs as the framework
    // leaves a bypassed processor's, and the MIDI out ends the notes that sounded, echoing nothing.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;
    void processorLayoutsChanged() override;

    // The stereo "Sample input" side bus (off by default), the stereo "Mix" output and the mono
    // direct outputs "Channel 1".."Channel 8" (off by default). Public for the LV2 entry point,
    // which works out the client's port numbering from it.
    static BusesProperties makeBusesProperties();

    // The instrument: its parts, with every command and snapshot.
    Instrument& instrument() noexcept { return owned; }
    const Instrument& instrument() const noexcept { return owned; }
    // The parameter tree, for the editor's attachments.
    juce::AudioProcessorValueTreeState& parameterState() noexcept { return parameters; }

private:
    // The processor's own housekeeping on the message thread (InputCapture::settleFinishedWork).
    void timerCallback() override;

    // Works out the buffer channel of each direct output for the current bus layout.
    void locateDirectOutputs();

    juce::AudioProcessorValueTreeState parameters;
    TreeParameterStore parameterStore{parameters};
    EditHistory history;
    Instrument owned;
    // The standalone player's MIDI buffer gets its room from here (CallerMidiRoom).
    CallerMidiRoom playerMidiRoom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Quarnel)
};
} // namespace ostravel
