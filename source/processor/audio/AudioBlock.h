#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// One audio callback's buffers as the instrument renders them: the host's whole buffer (where
// the direct outputs' channels lie), the "Sample input" and "Mix" buses within it, the block's
// MIDI and the host's play head. Made by the processor shell on the audio thread; the bus
// buffers refer to the host's channels, nothing is allocated.
struct AudioBlock
{
    juce::AudioBuffer<float>& buffer;
    juce::AudioBuffer<float> input;
    int inputChannels = 0; // 0 while the input bus is off
    juce::AudioBuffer<float> mix;
    juce::MidiBuffer& midi;
    juce::AudioPlayHead* playHead = nullptr;
};
} // namespace ostravel
