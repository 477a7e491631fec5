#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// A combo box bound to a parameter, item k of n standing for the normalised value k / (n - 1) as
// with the framework's own combo box attachment, except that the box follows the parameter
// without notifying anyone: its `onChange` is then the hand's choice alone (a pick in its list,
// its arrow keys, its wheel), never a change from the host, an undo or a restore, which may come
// while the instrument's locks are held. The choice reaches the parameter through `takeChoice`.
//
// Threads: the message thread; a change of the parameter on another thread is shown later.
class ChoiceBoxAttachment
{
public:
    ChoiceBoxAttachment(juce::RangedAudioParameter& parameter, juce::ComboBox& box);

    // The box's selected item into the parameter, as one gesture of the host's.
    void takeChoice();

private:
    void show(float plainValue);

    juce::RangedAudioParameter& parameter;
    juce::ComboBox& box;
    juce::ParameterAttachment attachment;
};
} // namespace ostravel
