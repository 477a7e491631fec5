#pragma once

#include <juce_core/juce_core.h>

#include "engine/MachineConstants.h"

namespace ostravel
{
// A bank as the panel names it: "A" to "D".
inline juce::String bankName(int bank)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank));
}

// A pad as the panel names it: its bank's letter and its number in the bank, "A1" to "D8".
inline juce::String padName(int slot)
{
    return bankName(slot / kPadsPerBank) + juce::String(slot % kPadsPerBank + 1);
}
} // namespace ostravel
