#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// "Mix" must be stereo; "Sample input" disabled, mono or stereo; every direct output disabled
// or mono. Further input buses are not looked at.
bool isSupportedBusLayout(const juce::AudioProcessor::BusesLayout& layout);

inline constexpr int kDirectOutputCount = 8;
} // namespace ostravel
