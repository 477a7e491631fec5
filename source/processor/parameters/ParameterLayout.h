#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Rounding.h"
#include "processor/parameters/ParameterIds.h"

namespace ostravel
{
// Builds the 271 parameters in the order hosts see them: the 15 globals, then the seven
// float members of every pad slot, then the 32 reverse switches.
std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters();
// The same parameters as the framework's parameter tree takes them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// "p" + slot + "_" + suffix, for example "p13_out".
juce::String padParameterId(int slot, ParameterIds::PadMember member);

// Bank letter, pad number, a blank and the member's name, for example "B6 Output".
juce::String padParameterName(int slot, ParameterIds::PadMember member);

// What the history names an edit of the parameter `id`: a pad's as "A3 tune", "B6 output", a
// global's by its name ("tempo", "host sync switch").
juce::String parameterEditLabel(const juce::String& id);

// The six swing choices, the swing each stands for in hundredths, and as a fraction.
const juce::StringArray& swingChoiceNames();
inline constexpr std::array<int, 6> swingPercents{50, 54, 58, 63, 67, 71};
inline constexpr std::array<double, 6> swingTable = []
{
    std::array<double, 6> fractions{};
    for (size_t k = 0; k < fractions.size(); ++k)
        fractions[k] = swingPercents[k] / 100.0;
    return fractions;
}();
// The swing choice a raw "swing" value stands for: rounded half to even, clamped to a choice.
inline size_t swingChoice(float rawSwing) noexcept
{
    return static_cast<size_t>(
        std::clamp(roundHalfEven(rawSwing), 0, static_cast<int>(swingTable.size()) - 1));
}
inline double swingFraction(float rawSwing) noexcept
{
    return swingTable[swingChoice(rawSwing)];
}
inline int swingPercent(float rawSwing) noexcept
{
    return swingPercents[swingChoice(rawSwing)];
}
} // namespace ostravel
