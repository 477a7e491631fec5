#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
class Quarnel;

// The processor's window. Declared here and defined twice: with the editor
// (editor/EditorFactory.cpp), for the programs that link the editor library, and in the core
// (HeadlessEditorFactory.cpp), returning null, for those that do not (the renderer, the benchmarks
// of the sound). So the processor hands the host an editor without depending on the editor's
// code, and a program without a window carries none of it.
juce::AudioProcessorEditor* createQuarnelEditor(Quarnel& processor);
} // namespace ostravel
