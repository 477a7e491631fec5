#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostravel
{
// `text` as it fits `width` pixels in `font`: whole when it fits; otherwise as much of its start
// as fits with "..." after it, so that a cut name shows that it goes on ("Pearl Side St...").
juce::String fittedText(const juce::String& text, const juce::Font& font, float width);
} // namespace ostravel
