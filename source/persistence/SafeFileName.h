#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// A name every common file system accepts as one file name: the characters some of them
// reserve (/ \ : * ? " < > | and control characters) become "_", leading and trailing spaces
// and dots go, names the old systems reserve (CON, NUL, COM1, ...) get a "_" in front, and it
// is at most 120 characters. An empty result becomes `fallback`.
juce::String safeFileName(const juce::String& name, const juce::String& fallback);
} // namespace ostravel
