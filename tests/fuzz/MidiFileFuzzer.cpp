// Feeds arbitrary bytes to the two readers of Standard MIDI Files. The renderer's, by the file's
// tempo map and by beats at a tempo: a file is either refused with a message or gives events in
// time order within the longest render. The groove import of the step grid: a file is either
// refused or gives a segment of one to four bars with at least one hit, which its own export
// gives back unchanged. Never a crash or a hang.
#include <cstdint>

#include <juce_events/juce_events.h>

#include "MidiSchedule.h"
#include "fuzz/FuzzSupport.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/GrooveMidi.h"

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

namespace
{
void checkSchedule(const MidiSchedule& schedule)
{
    if (!schedule.ok())
    {
        if (!schedule.events.empty())
            __builtin_trap(); // a refused file that still plays something
        return;
    }

    const auto last = static_cast<int64_t>(MidiScheduleLimits::longestSeconds * sampleRate);
    int64_t previous = 0;
    for (const auto& event : schedule.events)
    {
        if (event.sample < previous || event.sample > last)
            __builtin_trap(); // out of order, or beyond the longest render
        previous = event.sample;
    }
}

void checkGroove(const uint8_t* data, size_t size)
{
    const int swing = swingPercents[size % swingPercents.size()];
    const auto groove = GrooveMidi::read(data, size, swing);
    if (groove.outcome != GrooveMidi::Groove::Outcome::read)
        return;
    if (groove.segment.bars < 1 || groove.segment.bars > kMaxBars || groove.notes < 1)
        __builtin_trap();

    const auto exported = GrooveMidi::write({groove.segment}, swing, 120.0, "again");
    const auto again = GrooveMidi::read(exported.getData(), exported.getSize(), swing);
    if (again.outcome != GrooveMidi::Groove::Outcome::read || !(again.segment == groove.segment))
        __builtin_trap(); // the export of an imported groove does not read back as itself
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = FuzzScratch::shared().write("input.mid", data, size);
    checkSchedule(readMidiSchedule(file, sampleRate));
    checkSchedule(readMidiSchedule(file, sampleRate, 97.0));
    checkGroove(data, size);
    return 0;
}
