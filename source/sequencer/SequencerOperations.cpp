#include "processor/Quarnel.h"

// Placeholders until the step clock and song chain land.
void Quarnel::advanceClock(double /*position*/, double /*bps*/, bool /*playing*/) noexcept {}

void Quarnel::recordHit(int /*slot*/, float /*velocity*/) noexcept {}

void Quarnel::toggleStep(int /*slot*/, int /*step*/) {}

void Quarnel::clearSegment() {}

void Quarnel::setSegmentBars(int /*bars*/) {}

void Quarnel::allStop() {}

void Quarnel::parseSongChain(const juce::String& /*text*/) {}

juce::String Quarnel::songChainText() const
{
    return "0";
}
