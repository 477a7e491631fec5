#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Quarnel;

// The processor's window. Declared here and defined with the editor, so that the processor can
// hand the host an editor without depending on the editor's code.
juce::AudioProcessorEditor* createQuarnelEditor(Quarnel& processor);
