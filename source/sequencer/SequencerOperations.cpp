#include "processor/Quarnel.h"

#include "sequencer/SongChain.h"

// Placeholders until the step clock lands.
void Quarnel::advanceClock(double /*position*/, double /*bps*/, bool /*playing*/) noexcept {}

void Quarnel::recordHit(int /*slot*/, float /*velocity*/) noexcept {}

void Quarnel::toggleStep(int /*slot*/, int /*step*/) {}

void Quarnel::clearSegment() {}

void Quarnel::setSegmentBars(int /*bars*/) {}

void Quarnel::allStop() {}

void Quarnel::parseSongChain(const juce::String& text)
{
    // Parse without the lock; the audio thread only ever sees a complete list.
    auto chain = SongChain::parse(text);
    {
        const juce::ScopedLock lock(getCallbackLock());
        songChain.swap(chain);
        chainIndex = 0;
    }
    // `chain` now holds the previous list and is freed here, after the lock is released.
}

juce::String Quarnel::songChainText() const
{
    // The chain is only replaced on this thread, so reading it needs no lock.
    return SongChain::format(songChain);
}
