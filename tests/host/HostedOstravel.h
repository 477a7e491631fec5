#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// Loads the built Ostravel.vst3 bundle through JUCE's VST3 hosting, as a host would.
namespace HostedOstravel
{
juce::File bundle();

// Every class description the module's factory publishes.
juce::OwnedArray<juce::PluginDescription> describe();

// A fresh instance, with its buses set up as the host's defaults leave them.
std::unique_ptr<juce::AudioPluginInstance> create(double sampleRate = 48000.0, int blockSize = 512);

// One MIDI note (at sample 0, velocity 100) and what follows it for 24 blocks of 512 samples at
// 48 kHz, on the two "Mix" channels.
juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin, int note = 36);

// The hosted parameter shown under this name; a test failure when there is none.
juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name);
} // namespace HostedOstravel
} // namespace ostravel
