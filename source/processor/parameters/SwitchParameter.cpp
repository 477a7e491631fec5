/*
 * Sets the switch's starting state and converts between its value and text, with the same 0.5
 * threshold as setValue.
 */
#include "processor/parameters/SwitchParameter.h"

namespace ostravel
{
SwitchParameter::SwitchParameter(const juce::ParameterID& id, const juce::String& displayName, bool defaultOn)
    : juce::RangedAudioParameter(id, displayName)
    , defaultValue(defaultOn ? 1.0f : 0.0f)
    , value(defaultOn ? 1.0f : 0.0f)
{
}

juce::String SwitchParameter::getText(float normalisedValue, int) const
{
    return normalisedValue >= 0.5f ? "On" : "Off";
}

float SwitchParameter::getValueForText(const juce::String& text) const
{
    const auto lower = text.trim().toLowerCase();
    for (const char* on : {"on", "yes", "true"})
        if (lower == on)
            return 1.0f;
    for (const char* off : {"off", "no", "false"})
        if (lower == off)
            return 0.0f;
    // Other text is read as a whole number: "2" is on, while "0.7" and words without a leading
    // number give 0, so off.
    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}
} // namespace ostravel
