// Feeds arbitrary bytes to opening a kit file: the size check, the unwrap and the whole state
// restore behind it. A kit the instrument opens must save to a file that opens again as the
// same kit; a kit it refuses must leave the instrument exactly as it was.
#include <cstdint>

#include <juce_events/juce_events.h>

#include "fuzz/FuzzSupport.h"
#include "processor/Quarnel.h"

using namespace ostravel;

namespace
{
struct Instances
{
    juce::ScopedJuceInitialiser_GUI juce;
    Quarnel first;  // opens the input
    Quarnel second; // opens what the first one saves
    FuzzScratch scratch;
};

Instances& instances()
{
    // Long-lived instances, as in the state fuzzer: every save writes the whole kit, so what an
    // earlier input left behind does not change what is compared.
    static Instances shared;
    return shared;
}

juce::MemoryBlock stateOf(Quarnel& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}
} // namespace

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
    const auto& scratch = instances().scratch;

    const auto input = scratch.write("input.qrnkit", data, size);
    const auto before = stateOf(first);
    if (!first.openKit(input))
    {
        if (!sameBlock(before, stateOf(first)))
            __builtin_trap(); // a refused kit that changed the instrument
        return 0;
    }

    const auto saved = scratch.directory().getChildFile("saved.qrnkit");
    if (!first.saveKit(saved))
        __builtin_trap();
    if (!second.openKit(saved))
        __builtin_trap(); // an opened kit whose own save is refused: lost the next time
    if (!sameBlock(stateOf(first), stateOf(second)))
        __builtin_trap(); // the kit drifts from one save to the next
    return 0;
}
