// The processor's window, for every program that links the editor library.
#include "processor/EditorFactory.h"

#include "editor/QuarnelEditor.h"

namespace ostravel
{
juce::AudioProcessorEditor* createQuarnelEditor(Quarnel& processor)
{
    return new QuarnelEditor(processor);
}
} // namespace ostravel
