#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Quarnel;

// The instrument's fixed-size window.
class QuarnelEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kWidth = 1180;
    static constexpr int kHeight = 842;

    explicit QuarnelEditor(Quarnel& owner);
    ~QuarnelEditor() override;

    void paint(juce::Graphics& g) override;

private:
    Quarnel& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuarnelEditor)
};
