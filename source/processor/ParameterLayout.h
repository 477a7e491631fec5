#pragma once

#include <algorithm>
#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Rounding.h"
#include "processor/ParameterIds.h"

namespace ostravel
{
// Builds the 271 parameters in the order hosts see them: the 15 globals, then the seven
// float members of every pad slot, then the 32 reverse switches.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// "p" + slot + "_" + suffix, for example "p13_out".
juce::String padParameterId(int slot, ParameterIds::PadMember member);

// Bank letter, pad number, a blank and the member's name, for example "B6 Output".
juce::String padParameterName(int slot, ParameterIds::PadMember member);

// The six swing choices and the swing fraction each one stands for.
const juce::StringArray& swingChoiceNames();
inline constexpr std::array<double, 6> swingTable{0.50, 0.54, 0.58, 0.63, 0.67, 0.71};
// The swing fraction a raw "swing" value stands for: rounded half to even, clamped to a choice.
inline double swingFraction(float rawSwing) noexcept
{
    return swingTable[static_cast<size_t>(
        std::clamp(roundHalfEven(rawSwing), 0, static_cast<int>(swingTable.size()) - 1))];
}
} // namespace ostravel
