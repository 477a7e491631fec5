#pragma once

#include "processor/Quarnel.h"
#include "processor/StateCapture.h"
#include "support/StepClockTestAccess.h"

namespace ostravel
{
// What the tests reach inside the instrument, through this one friend, and why:
// - the kit's engine: tests build kits with exact values, names and zones (synthetic samples, a
//   zone first fit would not choose) that no import makes, and compare the engine's rendering
//   forms and filter states, which no user sees;
// - the sequencer: segments with chosen velocities and lengths, and the clock's own state;
// - the capture recorder: the allocation test walks every capture state block by block;
// - the audio thread's per-block snapshot of the parameters, and the copy a save takes under
//   the lock (timed by a benchmark);
// - the order of kit changes, under which the stress program copies the slots for its checks
//   without holding the audio thread off, as a save does.
// Everything else goes through the instrument's commands and snapshots. Each takes the
// processor that owns the instrument, as the tests hold it.
struct InstrumentTestAccess
{
    static SoundEngine& engine(Quarnel& q) { return q.instrument().kit.engine(); }
    static Sequencer& sequencer(Quarnel& q) { return q.instrument().sequencer; }
    static CaptureRecorder& capture(Quarnel& q) { return q.instrument().capture; }
    static const juce::CriticalSection& stateOrder(Quarnel& q) { return q.instrument().stateOrder; }

    static auto& masterGain(Quarnel& q) { return q.instrument().masterGain; }
    static double sampleRate(const Quarnel& q) { return q.instrument().sampleRate.load(); }
    static auto& padSettings(Quarnel& q) { return q.instrument().padSettings; }
    static float inputGain(const Quarnel& q) { return q.instrument().inputGain; }
    static bool directRawFlag(const Quarnel& q) { return q.instrument().directRawFlag; }
    static bool dynamicsFlag(const Quarnel& q) { return q.instrument().dynamicsFlag; }
    static void advanceClock(Quarnel& q, double position, double bps, bool playing)
    {
        q.instrument().advanceClock(position, bps, playing);
    }
    static void publishMixPeak(Quarnel& q, float peak) { q.instrument().meterPeak.store(peak); }
    // What a save copies into room made before it, for timing its critical section: the slots
    // before the lock, then the sequences under it (the caller holds it).
    static bool copySlots(const Quarnel& q, StateCapture& copy) { return copy.copySlots(q.instrument().kit); }
    static bool copySequences(const Quarnel& q, StateCapture& copy)
    {
        const auto& instrument = q.instrument();
        return copy.copySequences(instrument.sequencer, instrument.selection.bank(),
                                  instrument.selection.pad());
    }
};

// The sequencer's parts that only the audio thread and the commands touch.
struct SequencerTestAccess
{
    static Segment& segment(Sequencer& s, int index) { return (*s.segments)[static_cast<size_t>(index)]; }
    static Segment& segment(Quarnel& q, int index)
    {
        return segment(InstrumentTestAccess::sequencer(q), index);
    }
    static SegmentStore& segments(Quarnel& q) { return *InstrumentTestAccess::sequencer(q).segments; }
    static const StepClockBlock& block(const Sequencer& s) { return s.block; }
    static StepClock::State& clock(Sequencer& s) { return StepClockTestAccess::state(s.clock); }
    static StepClock::State& clock(Quarnel& q) { return clock(InstrumentTestAccess::sequencer(q)); }
    static void publishStep(Quarnel& q, int step)
    {
        InstrumentTestAccess::sequencer(q).publishedStep.store(step);
    }
};
} // namespace ostravel
