/*
 * Plays one block on an instrument without a host, doing what the framework does around its audio
 * callback.
 */
#include "processor/OfflineInstrument.h"

namespace ostravel
{
namespace
{
constexpr int kMixChannels = 2;
}

OfflineInstrument::OfflineInstrument(RenderingForm form)
    : owned(store, callbackLock, history, form)
{
}

void OfflineInstrument::renderBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                    juce::AudioPlayHead* playHead)
{
    const juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock lock(callbackLock);
    // The Mix is a view onto the buffer's first two channels, not a copy, so the buffer needs at
    // least two.
    AudioBlock block{
        buffer,
        juce::AudioBuffer<float>(),
        0,
        juce::AudioBuffer<float>(buffer.getArrayOfWritePointers(), kMixChannels, buffer.getNumSamples()),
        midi,
        playHead};
    owned.audio().renderBlock(block);
}
} // namespace ostravel
