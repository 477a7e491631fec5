/*
 * Shortens text from its end, one character at a time, until it fits with an ellipsis.
 */
#include "editor/FittedText.h"

namespace ostravel
{
namespace
{
const juce::String ellipsis{"..."};
} // namespace

juce::String fittedText(const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat(text) <= width)
        return text;
    for (int length = text.length() - 1; length > 0; --length)
    {
        const auto shortened = text.substring(0, length).trimEnd() + ellipsis;
        if (font.getStringWidthFloat(shortened) <= width)
            return shortened;
    }
    // Not even one character fits, so this may itself exceed `width`.
    return ellipsis;
}
} // namespace ostravel
