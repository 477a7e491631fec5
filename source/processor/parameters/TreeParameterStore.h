#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/parameters/ParameterStore.h"

namespace ostravel
{
// The parameter store of the plug-in: the framework's parameter tree, so that every gesture
// reaches the host and the editor's attachments. Its listener counts the pad parameters'
// changes; the tree calls it on whatever thread sets a value, after the new raw value is stored.
class TreeParameterStore final : public ParameterStore, private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit TreeParameterStore(juce::AudioProcessorValueTreeState& tree);
    ~TreeParameterStore() override;

    void setWithGesture(const juce::String& id, float plainValue) override;
    float value(const juce::String& id) const override;
    std::optional<float> normalisedValue(const juce::String& id) const override;
    void moveToNormalised(const juce::String& id, float normalised) override;
    ParameterCatalogue catalogue() const override;
    juce::ValueTree copyState() override;
    void replaceState(juce::ValueTree state) override;

private:
    void parameterChanged(const juce::String& parameterId, float newValue) override;

    juce::AudioProcessorValueTreeState& parameters;
};
} // namespace ostravel
