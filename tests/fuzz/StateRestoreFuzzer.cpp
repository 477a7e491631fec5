// Feeds arbitrary bytes to the processor's own state restore: the unwrap, the XML check and
// parse, every check of the document, the temporaries and the commit. Whatever the restore
// accepts must reopen as it is: its save, restored into another instance and saved again,
// gives the same block byte for byte.
#include <cstdint>

#include <juce_events/juce_events.h>

#include "fuzz/FuzzSupport.h"
#include "support/QuarnelTestAccess.h"

using namespace ostravel;

namespace
{
struct Instances
{
    juce::ScopedJuceInitialiser_GUI juce;
    Quarnel first;  // restores the input
    Quarnel second; // restores what the first one saves
};

Instances& instances()
{
    // Two long-lived instances: a new one per input would spend most of the time building
    // demo kits. Every save writes every parameter, slot and segment, so what an earlier input
    // left in an instance does not change what the round trip compares.
    static Instances shared;
    return shared;
}
} // namespace

// The entry points libFuzzer looks up by name.
extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    instances();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& first = instances().first;
    auto& second = instances().second;
    if (!first.restoreState(data, size))
        return 0;

    juce::MemoryBlock saved;
    first.getStateInformation(saved);
    if (!second.restoreState(saved.getData(), saved.getSize()))
        __builtin_trap(); // an accepted kit whose own save is refused: lost the next time

    juce::MemoryBlock again;
    second.getStateInformation(again);
    if (!sameBlock(saved, again))
        __builtin_trap(); // the kit drifts from one save to the next
    return 0;
}
