#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/RenderingForm.h"
#include "processor/Instrument.h"
#include "processor/history/EditHistory.h"
#include "processor/parameters/PlainParameterStore.h"

namespace ostravel
{
// The instrument with nothing around it but what it is handed: a plain parameter store, a lock
// that stands for the framework's callback lock, and an edit history (its own, or one the test
// shares between two instruments). No framework processor takes part. The audio thread's part
// is `render`, which holds the lock around the block as the framework does.
class StandaloneInstrument
{
public:
    // The instrument in the given rendering form (engine/RenderingForm.h): the plain reference
    // rather than the fast form it otherwise plays with.
    explicit StandaloneInstrument(RenderingForm form = RenderingForm::fast)
        : instrument(store, callbackLock, ownHistory, form)
    {
    }
    // The instrument recording its edits into `sharedHistory`, which outlives it.
    explicit StandaloneInstrument(EditHistory& sharedHistory)
        : instrument(store, callbackLock, sharedHistory)
    {
    }

    Instrument& operator*() noexcept { return instrument; }
    const Instrument& operator*() const noexcept { return instrument; }
    Instrument* operator->() noexcept { return &instrument; }
    const Instrument* operator->() const noexcept { return &instrument; }

    const juce::CriticalSection& lock() const noexcept { return callbackLock; }

    // One block of `frames` samples into a stereo Mix, with `midi` at its sample positions. What
    // the block hands back is taken as a host takes it (`sent`), and `midi` is left empty.
    juce::AudioBuffer<float>& render(int frames, juce::MidiBuffer& midi)
    {
        buffer.setSize(2, frames, false, false, true);
        buffer.clear();
        juce::AudioBuffer<float> noInput;
        AudioBlock block{buffer, std::move(noInput),
                         0,      juce::AudioBuffer<float>(buffer.getArrayOfWritePointers(), 2, frames),
                         midi,   nullptr};
        {
            const juce::ScopedLock hold(callbackLock);
            instrument.audio().renderBlock(block);
        }
        handedBack.swapWith(midi); // no copy: a benchmark's blocks cost what they cost a host
        midi.clear();
        return buffer;
    }
    // The notes the last block handed back.
    const juce::MidiBuffer& sent() const noexcept { return handedBack; }

    // One block as the plug-in's audio callback hands it over, denormals off and the lock held:
    // `hostBuffer` holds the Mix in channels 0 and 1 and the direct outputs wherever
    // audio().setDirectOutputChannels put them, and its first `inputChannels` channels are the
    // "Sample input" (0: the input is off).
    void renderBlock(juce::AudioBuffer<float>& hostBuffer, int inputChannels, juce::MidiBuffer& midi,
                     juce::AudioPlayHead* playHead)
    {
        const juce::ScopedNoDenormals noDenormals;
        const int frames = hostBuffer.getNumSamples();
        auto input = inputChannels > 0 ? juce::AudioBuffer<float>(hostBuffer.getArrayOfWritePointers(),
                                                                  inputChannels, frames)
                                       : juce::AudioBuffer<float>();
        AudioBlock block{
            hostBuffer,    std::move(input),
            inputChannels, juce::AudioBuffer<float>(hostBuffer.getArrayOfWritePointers(), 2, frames),
            midi,          playHead};
        const juce::ScopedLock hold(callbackLock);
        instrument.audio().renderBlock(block);
    }

private:
    PlainParameterStore store;
    juce::CriticalSection callbackLock;
    EditHistory ownHistory;
    Instrument instrument;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer handedBack;
};
} // namespace ostravel
