#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/RenderingForm.h"
#include "processor/Instrument.h"
#include "processor/history/EditHistory.h"
#include "processor/parameters/PlainParameterStore.h"

namespace ostravel
{
// An instrument with no host around it, played offline: a plain parameter store, a lock that
// stands for the framework's callback lock, and an edit history of its own. The renderer plays
// one, a pad's bounce plays one restored from the kit as it is, and a test makes one in a line;
// no framework processor takes part.
class OfflineInstrument
{
public:
    explicit OfflineInstrument(RenderingForm form = RenderingForm::fast);

    Instrument& instrument() noexcept { return owned; }
    const Instrument& instrument() const noexcept { return owned; }

    // One block as a host's audio callback hands it over: `buffer` holds the Mix in channels 0
    // and 1 and then whatever direct outputs are on (audio().setDirectOutputChannels), no input;
    // the lock is held and denormals are off, as a plug-in client calls the callback.
    void renderBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

private:
    PlainParameterStore store;
    juce::CriticalSection callbackLock;
    EditHistory history;
    Instrument owned;

    JUCE_DECLARE_NON_COPYABLE(OfflineInstrument)
};
} // namespace ostravel
