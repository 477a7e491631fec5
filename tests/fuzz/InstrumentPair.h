#pragma once

#include <juce_events/juce_events.h>

#include "processor/OfflineInstrument.h"

namespace ostravel
{
// Two long-lived instruments for the round-trip fuzzers: the first takes the input, the second
// takes what the first saves. A new instrument per input would spend most of the time building
// demo kits; every save writes every parameter, slot and segment, so what an earlier input left
// in an instrument does not change what a round trip compares.
struct InstrumentPair
{
    juce::ScopedJuceInitialiser_GUI juce;
    OfflineInstrument first;
    OfflineInstrument second;

    static InstrumentPair& shared()
    {
        static InstrumentPair pair;
        return pair;
    }
};

inline juce::MemoryBlock stateOf(const OfflineInstrument& instrument)
{
    juce::MemoryBlock block;
    instrument.instrument().files().saveState(block);
    return block;
}
} // namespace ostravel
