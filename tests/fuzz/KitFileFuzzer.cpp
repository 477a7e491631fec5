// Feeds arbitrary bytes to opening a kit file: the size check, the unwrap and the whole state
// restore behind it. A kit the instrument opens must save to a file that opens again as the
// same kit; a kit it refuses must leave the instrument exactly as it was.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/InstrumentPair.h"

using namespace ostravel;

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InstrumentPair::shared();
    FuzzScratch::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& first = InstrumentPair::shared().first;
    auto& second = InstrumentPair::shared().second;
    const auto input = FuzzScratch::shared().write("input.qrnkit", data, size);
    // The first instrument's state as the previous input left it (saving a whole kit is most of
    // the time an input takes).
    static juce::MemoryBlock before = stateOf(first);
    if (!first.instrument().files().openKit(input).succeeded())
    {
        if (stateOf(first) != before)
            __builtin_trap(); // a refused kit that changed the instrument
        return 0;
    }

    const auto saved = FuzzScratch::shared().directory().getChildFile("saved.qrnkit");
    if (!first.instrument().files().saveKit(saved).succeeded())
        __builtin_trap();
    if (!second.instrument().files().openKit(saved).succeeded())
        __builtin_trap(); // an opened kit whose own save is refused: lost the next time
    before = stateOf(first);
    if (before != stateOf(second))
        __builtin_trap(); // the kit drifts from one save to the next
    return 0;
}
