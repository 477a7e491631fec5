#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// Records, in order, the parameter events a host would see: "begin <id>", "value <id>" and
// "end <id>".
struct GestureLog : juce::AudioProcessorListener
{
    juce::StringArray events;
    juce::AudioProcessor* processor = nullptr;

    juce::String idOf(int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*>(processor->getParameters()[index])->getParameterID();
    }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        events.add("value " + idOf(index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.add("begin " + idOf(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.add("end " + idOf(index));
    }
};
} // namespace ostravel
