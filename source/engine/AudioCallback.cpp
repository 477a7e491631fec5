#include "processor/Quarnel.h"

void Quarnel::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The voices are not wired to the callback yet: the instrument answers with silence.
    buffer.clear();
    midi.clear();
}
