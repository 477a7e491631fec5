// Feeds arbitrary bytes to the renderer's reading of a Standard MIDI File: the size check, the
// framework's parser, the tempo map and the scheduling. A file is either refused with a message
// or gives events in time order within the longest render; never a crash or a hang.
#include <cstdint>

#include <juce_events/juce_events.h>

#include "MidiSchedule.h"
#include "fuzz/FuzzSupport.h"

using namespace ostravel;

namespace
{
constexpr double sampleRate = 48000.0;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzScratch::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto schedule = readMidiSchedule(FuzzScratch::shared().write("input.mid", data, size), sampleRate);
    if (!schedule.ok())
    {
        if (!schedule.events.empty())
            __builtin_trap(); // a refused file that still plays something
        return 0;
    }

    const auto last = static_cast<int64_t>(MidiScheduleLimits::longestSeconds * sampleRate);
    int64_t previous = 0;
    for (const auto& event : schedule.events)
    {
        if (event.sample < previous || event.sample > last)
            __builtin_trap(); // out of order, or beyond the longest render
        previous = event.sample;
    }
    return 0;
}
