#pragma once

#include "processor/Quarnel.h"
#include "processor/StateCapture.h"
#include "support/StepClockTestAccess.h"

namespace ostravel
{
// What the tests reach inside the processor, through this one friend, and why:
// - the kit's engine: tests build kits with exact values, names and zones (synthetic samples, a
//   zone first fit would not choose) that no import makes, and compare the engine's rendering
//   forms and filter states, which no user sees;
// - the sequencer: segments with chosen velocities and lengths, and the clock's own state;
// - the capture recorder: the allocation test walks every capture state block by block;
// - the audio thread's per-block snapshot of the parameters, and the copy a save takes under
//   the lock (timed by a benchmark);
// - the order of kit changes, under which the stress program copies the slots for its checks
//   without holding the audio thread off, as a save does.
// Everything else goes through the processor's commands and snapshots.
struct QuarnelTestAccess
{
    static SoundEngine& engine(Quarnel& q) { return q.kit.engine(); }
    static Sequencer& sequencer(Quarnel& q) { return q.sequencer; }
    static CaptureRecorder& capture(Quarnel& q) { return q.capture; }
    static const juce::CriticalSection& stateOrder(Quarnel& q) { return q.stateOrder; }

    static auto& masterGain(Quarnel& q) { return q.masterGain; }
    static double sampleRate(const Quarnel& q) { return q.sampleRate.load(); }
    static auto& padSettings(Quarnel& q) { return q.padSettings; }
    static float inputGain(const Quarnel& q) { return q.inputGain; }
    static bool directRawFlag(const Quarnel& q) { return q.directRawFlag; }
    static bool dynamicsFlag(const Quarnel& q) { return q.dynamicsFlag; }
    static void advanceClock(Quarnel& q, double position, double bps, bool playing)
    {
        q.advanceClock(position, bps, playing);
    }
    static void publishMixPeak(Quarnel& q, float peak) { q.meterPeak.store(peak); }
    // What a save copies into room made before it, for timing its critical section: the slots
    // before the lock, then the sequences under it (the caller holds it).
    static bool copySlots(const Quarnel& q, StateCapture& copy) { return copy.copySlots(q.kit); }
    static bool copySequences(const Quarnel& q, StateCapture& copy)
    {
        return copy.copySequences(q.sequencer, q.selection.bank(), q.selection.pad());
    }
};

// The sequencer's parts that only the audio thread and the commands touch.
struct SequencerTestAccess
{
    static Segment& segment(Sequencer& s, int index) { return (*s.segments)[static_cast<size_t>(index)]; }
    static Segment& segment(Quarnel& q, int index) { return segment(QuarnelTestAccess::sequencer(q), index); }
    static SegmentStore& segments(Quarnel& q) { return *QuarnelTestAccess::sequencer(q).segments; }
    static const StepClockBlock& block(const Sequencer& s) { return s.block; }
    static StepClock::State& clock(Sequencer& s) { return StepClockTestAccess::state(s.clock); }
    static StepClock::State& clock(Quarnel& q) { return clock(QuarnelTestAccess::sequencer(q)); }
    static void publishStep(Quarnel& q, int step)
    {
        QuarnelTestAccess::sequencer(q).publishedStep.store(step);
    }
};
} // namespace ostravel
