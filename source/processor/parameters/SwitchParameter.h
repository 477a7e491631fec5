#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// An on/off parameter that holds exactly 0 or 1, whatever value a host sends: 0.5 and above is
// on. The framework's own switch keeps the host's raw value (0.153 stays 0.153 while it reads as
// off), so a host that sets a value, saves and restores would get 0 back and see its parameter
// change. Text, steps, default and the value the parameter tree stores are the framework
// switch's.
class SwitchParameter final : public juce::RangedAudioParameter
{
public:
    SwitchParameter(const juce::ParameterID& id, const juce::String& displayName, bool defaultOn);

    bool isOn() const noexcept { return value.load() >= 0.5f; }

    float getValue() const override { return value.load(); }
    void setValue(float newValue) override { value.store(newValue >= 0.5f ? 1.0f : 0.0f); }
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText(float normalisedValue, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    const float defaultValue;
    std::atomic<float> value;
    const juce::NormalisableRange<float> range{0.0f, 1.0f, 1.0f};
};
} // namespace ostravel
