#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// A count with its noun, "1 pad" or "3 pads": the wording every status message shares, the
// kit reports' and the processor's commands' alike.
inline juce::String countedNoun(int count, const char* one, const char* many)
{
    return juce::String(count) + " " + (count == 1 ? one : many);
}
} // namespace ostravel
