// The editor factory of a program built without the editor library: it never opens a window.
// The build keeps this definition alone in its object, so a program that links the editor, whose
// own definition comes first, never takes this one (cmake/OstravelSources.cmake).
#include "processor/EditorFactory.h"

namespace ostravel
{
juce::AudioProcessorEditor* createQuarnelEditor(Quarnel& /*processor*/)
{
    return nullptr;
}
} // namespace ostravel
