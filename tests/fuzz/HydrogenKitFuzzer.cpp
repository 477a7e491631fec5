// Feeds arbitrary bytes to opening a Hydrogen drumkit: the first byte picks a drumkit.xml in a
// kit folder (even) or an .h2drumkit archive (odd), the rest is the file. Whatever it holds, the
// kit is refused with nothing filled, or opened into a set of slots the memory takes as it is
// (ForeignKitFuzzSupport.h).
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
    if (size == 0)
        return 0;
    const bool archive = (data[0] & 1) != 0;
    const auto file =
        FuzzScratch::shared().write(archive ? "kit/input.h2drumkit" : "kit/drumkit.xml", data + 1, size - 1);
    openAndCheck(archive ? file : foreignKitFolder());
    return 0;
}
