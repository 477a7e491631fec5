#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// How the panel names a segment, in the segment box and on the LCD: "SEG 00" .. "SEG 99".
inline juce::String segmentName(int segment)
{
    return "SEG " + juce::String(segment).paddedLeft('0', 2);
}
} // namespace ostravel
