#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
class Quarnel;

// The processor's window. Declared here and defined with the editor, so that the processor can
// hand the host an editor without depending on the editor's code.
juce::AudioProcessorEditor* createQuarnelEditor(Quarnel& processor);
} // namespace ostravel
