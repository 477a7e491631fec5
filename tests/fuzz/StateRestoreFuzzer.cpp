// Feeds arbitrary bytes to the processor's own state restore: the unwrap, the XML check and
// parse, every check of the document, the temporaries and the commit. Whatever the restore
// accepts must reopen as it is: its save, restored into another instance and saved again,
// gives the same block byte for byte.
#include <cstdint>

#include "fuzz/InstrumentPair.h"

using namespace ostravel;

// The entry points libFuzzer looks up by name.
extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InstrumentPair::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& first = InstrumentPair::shared().first;
    auto& second = InstrumentPair::shared().second;
    if (!first.instrument().files().restoreState(data, size))
        return 0;

    const auto saved = stateOf(first);
    if (!second.instrument().files().restoreState(saved.getData(), saved.getSize()))
        __builtin_trap(); // an accepted kit whose own save is refused: lost the next time

    if (stateOf(second) != saved)
        __builtin_trap(); // the kit drifts from one save to the next
    return 0;
}
