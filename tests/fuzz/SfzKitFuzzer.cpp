// Feeds arbitrary bytes to opening an SFZ kit, in a folder with the samples and the #include its
// seeds name. Whatever the text holds, the kit is refused with nothing filled, or opened into a
// set of slots the memory takes as it is (ForeignKitFuzzSupport.h).
#include <cstdint>

#include "fuzz/ForeignKitFuzzSupport.h"

using namespace ostravel;

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    foreignKitFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    openAndCheck(FuzzScratch::shared().write("kit/input.sfz", data, size));
    return 0;
}
