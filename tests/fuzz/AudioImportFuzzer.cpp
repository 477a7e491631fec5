// Feeds arbitrary bytes to audio file import, as a file of each format the import reads: the
// first input byte picks the extension (.wav, .aif, .flac, .ogg for the framework's readers,
// .caf for none of them, so that the bytes go to libsndfile straight), the rest is the file.
// Whatever the framework's readers refuse is decoded by libsndfile, by its content. Whatever
// the file holds, import either stores a sample that fits one zone, or refuses with one of its
// messages and leaves the slot as it was. The run's -timeout and -malloc_limit_mb catch a file
// that stalls the import or makes it allocate far beyond one zone's worth of frames.
#include <array>
#include <cstdint>

#include <juce_events/juce_events.h>

#include "fuzz/FuzzSupport.h"
#include "memory/MemoryLayout.h"
#include "processor/OfflineInstrument.h"

using namespace ostravel;

namespace
{
constexpr std::array<const char*, 5> extensions{".wav", ".aif", ".flac", ".ogg", ".caf"};

// The slot every input goes to: it holds a demo sample, so a refusal that wipes it shows.
constexpr int targetSlot = 0;

struct Instances
{
    juce::ScopedJuceInitialiser_GUI juce;
    OfflineInstrument processor; // one long-lived instance: building one per input is most of the time
};

Instances& instances()
{
    static Instances shared;
    return shared;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    instances();
    FuzzScratch::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    auto& processor = instances().processor;
    const auto file = FuzzScratch::shared().write(
        juce::String("input") + extensions[data[0] % extensions.size()], data + 1, size - 1);

    const auto before = processor.instrument().kit().copySlot(targetSlot);
    const auto outcome = processor.instrument().kit().importAudioFile(targetSlot, file);
    const auto after = processor.instrument().kit().copySlot(targetSlot);

    if (outcome.stored())
    {
        const auto count = after.samples.size();
        if (count < 1 || count > static_cast<size_t>(kZoneCapacity))
            __builtin_trap(); // a stored sample that does not fit one zone
        if (after.zone < 0 || after.zone >= kZoneCount || after.name != "input")
            __builtin_trap();
        for (const auto value : after.samples)
            if (value < kMinSampleValue || value > kMaxSampleValue)
                __builtin_trap(); // not a 12-bit value
        return 0;
    }
    if (before != after)
        __builtin_trap(); // a refusal that changed the slot
    return 0;
}
