#pragma once

#include <juce_core/juce_core.h>

#include "engine/MachineConstants.h"

namespace ostravel
{
// A pad as the panel names it: its bank's letter and its number in the bank, "A1" to "D8".
inline juce::String padName(int slot)
{
    const auto bankLetter = static_cast<juce::juce_wchar>('A' + slot / kPadsPerBank);
    return juce::String::charToString(bankLetter) + juce::String(slot % kPadsPerBank + 1);
}
} // namespace ostravel
