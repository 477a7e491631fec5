#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// Records, in order, the parameter events a host would see from `processor` while the log
// lives: "begin <id>", "value <id>" and "end <id>".
struct GestureLog : juce::AudioProcessorListener
{
    explicit GestureLog(juce::AudioProcessor& watched)
        : processor(watched)
    {
        processor.addListener(this);
    }
    ~GestureLog() override { processor.removeListener(this); }

    GestureLog(const GestureLog&) = delete;
    GestureLog& operator=(const GestureLog&) = delete;

    juce::StringArray events;

    juce::String idOf(int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[index])->getParameterID();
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

private:
    juce::AudioProcessor& processor;
};
} // namespace ostravel
