#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// Loads the built Ostravel.vst3 bundle through JUCE's VST3 hosting, and the built Ostravel.lv2
// bundle through JUCE's LV2 hosting, as hosts built on the framework do.
namespace HostedOstravel
{
juce::File bundle();
juce::File lv2Bundle();

// Every class description the module's factory publishes.
juce::OwnedArray<juce::PluginDescription> describe();

// A fresh instance, with its buses set up as the host's defaults leave them.
std::unique_ptr<juce::AudioPluginInstance> create(double sampleRate = 48000.0, int blockSize = 512);

// A fresh instance of the LV2, found by its URI beside the built bundle, with its buses as the
// framework's LV2 hosting leaves them: the optional ones ("Sample input", "Channel 1".."Channel
// 8") off, their ports unconnected.
std::unique_ptr<juce::AudioPluginInstance> createLV2(double sampleRate = 48000.0, int blockSize = 512);

// One MIDI note (at sample 0, velocity 100) and what follows it for 24 blocks of 512 samples at
// 48 kHz, on the two "Mix" channels.
juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin, int note = 36);

// Block `block` of a run that strikes `note` (velocity 100) at its very start, with a loud 1 kHz
// tone at 48 kHz on the instance's input channels (the "Sample input" when the host has it on):
// `buffer` is cleared and filled, and the block's MIDI returned.
juce::MidiBuffer beginBlockWithNoteAndTone(const juce::AudioPluginInstance& plugin,
                                           juce::AudioBuffer<float>& buffer, int block, int note);

// The hosted parameter shown under this name; a test failure when there is none.
juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name);
} // namespace HostedOstravel
} // namespace ostravel
