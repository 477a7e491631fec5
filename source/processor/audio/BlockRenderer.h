#pragma once

#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/MachineConstants.h"
#include "engine/PadSettings.h"
#include "engine/Voice.h"
#include "processor/audio/AudioBlock.h"
#include "processor/audio/NoteOutput.h"
#include "processor/parameters/PadParameterWatch.h"
#include "sequencer/TempoRange.h"

namespace ostravel
{
class CaptureRecorder;
class ParameterStore;
class SampleKit;
class Sequencer;
struct InstrumentLocks;

// The audio callback's work: each block rendered from the kit's engine, the sequencer's clock
// and the input capture, with the state only the audio thread keeps between blocks (the pads'
// settings, the block's parameters, the master ramp), the panel's pad hits waiting for the next
// block, the Mix peak for the meter, the buffer channels of the direct outputs and the notes it
// hands back to the host as MIDI (NoteOutput).
//
// Threads: `renderBlock` on the audio thread with the callback lock held; the pad queue and the
// peak lock-free on any thread; the rest on any thread but the audio thread, each taking the
// callback lock itself.
class BlockRenderer
{
public:
    BlockRenderer(ParameterStore& parameters, InstrumentLocks& locks, SampleKit& kit, Sequencer& sequencer,
                  CaptureRecorder& capture);

    // A new host rate: the engine, the clock, the capture and the master ramp start again.
    void prepare(double newSampleRate);
    // The buffer channel of each direct output "Channel 1".."Channel 8", -1 for a disabled one.
    void setDirectOutputChannels(const std::array<int, kVoiceCount>& channels);
    // One block, with the callback lock held: MIDI and queued pad hits at their samples, the
    // step clock, the capture, the voices, the Mix and the direct outputs; the block's MIDI is
    // left holding the notes played in it (NoteOutput) instead of its input.
    void renderBlock(AudioBlock& block) noexcept;
    // A block the host bypasses, with the callback lock held: nothing is rendered or played, and
    // its MIDI is left holding the ends of the notes that sounded (NoteOutput::bypassBlock).
    void bypassBlock(juce::MidiBuffer& midi, int numSamples) noexcept;
    double currentSampleRate() const noexcept { return sampleRate.load(); }

    // A hit of `slot` at `velocity` (0..1] for the next block, played and recorded like a MIDI
    // note. A second hit before that block replaces the first.
    void queuePadHit(int slot, float velocity) noexcept;
    // The velocity waiting for the next block, 0 for none.
    float queuedPadHit(int slot) const noexcept;
    // A voice of `slot` started at once, under the lock, with `settings`, never recorded; an
    // empty slot plays nothing. Its note goes out at the next block's start.
    void playNow(int slot, const PadSettings& settings);
    // Every note sent to the host that still sounds ends at the next block's start (ALL STOP, a
    // restore): takes the lock.
    void endSoundingNotes();
    float mixPeak() const noexcept { return meterPeak.load(); }

    // Whether any voice plays, and a copy of the eight voices.
    bool anyVoiceSounds() const;
    std::array<Voice, kVoiceCount> copyVoices() const;
    // Whether the sound has died away completely: no voice plays and every output and filter is
    // exactly at rest (a subnormal remainder counts, as the callback reads it with denormals
    // off), so the outputs stay silent until something plays. In the fast form the callback
    // then only moves the clocks.
    bool soundAtRest() const;

private:
    struct Pass;       // one block's buffers, time base and progress
    class ClockVoices; // where the step clock sends its hits

    // The steps of one block, in the order they run.
    void readBlockParameters(Pass& pass, AudioBlock& block) noexcept;
    // The samples, the clock's positions checked once for the block (followable) or at each
    // sample by the clock itself.
    template <bool followable>
    void renderSamplesFrom(Pass& pass) noexcept;
    template <bool followable>
    void skipRestingSamples(Pass& pass) noexcept;
    template <bool followable>
    void renderSamples(Pass& pass) noexcept;
    // The steps of one sample before rendering it.
    template <bool followable>
    void stepClockAt(Pass& pass, int i) noexcept;
    void playQueuedPads() noexcept;
    bool playMidiAt(Pass& pass, int i) noexcept;
    // Plays a pad from the block's settings snapshot at sample `sample`, its own time
    // `beatsLate` before it; a live hit is recorded while REC runs. Its note goes to the host.
    void triggerPad(int slot, float velocity, bool record, int sample, double beatsLate = 0.0) noexcept;

    ParameterStore& parameters;
    InstrumentLocks& locks;
    SampleKit& kit;
    Sequencer& sequencer;
    CaptureRecorder& capture;

    // The panel's pad hits waiting for the next block, a velocity per slot (0: none). Written by
    // any thread, taken by the audio thread; lock-free.
    std::array<std::atomic<float>, kSlotCount> padTriggerQueue{};
    // Set after a hit is queued; the audio thread looks at the queue only when it finds it set.
    std::atomic<bool> padsPosted{false};
    // The Mix peak for the meter: written by the audio thread, read by any.
    std::atomic<float> meterPeak{0.0f};

    // The host rate: written by prepare under the lock, read by any thread.
    std::atomic<double> sampleRate{48000.0};
    std::once_flag sweepRoomMade; // the engine's sweep table gets its room on the first prepare

    // The buffer channel of each direct output for the current bus layout, -1 for a disabled
    // one: written under the lock.
    std::array<int, kVoiceCount> directChannels{-1, -1, -1, -1, -1, -1, -1, -1};

    // --- Audio-thread state (under the callback lock) ------------------------------------------
    bool dynamicsFlag = true;
    bool directRawFlag = false;
    float inputGain = 1.0f;
    std::array<PadSettings, kSlotCount> padSettings{};
    PadParameterWatch padWatch; // padSettings is rebuilt only after a pad parameter changed
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> masterGain;
    // The decibel values the input and master gains were last computed from (NaN: never).
    float inputDecibels = std::numeric_limits<float>::quiet_NaN();
    float masterDecibels = std::numeric_limits<float>::quiet_NaN();
    NoteOutput notes;
    // The "tempo" of the last block whose value was a tempo in range.
    float blockTempo = static_cast<float>(kSlowestTempo);
    // Where the host's PPQ position would be at the next block had it gone on from the last
    // block at that block's pace: what the clock follows while the host gives no usable one.
    double carriedPpq = 0.0;

    JUCE_DECLARE_NON_COPYABLE(BlockRenderer)
};
} // namespace ostravel
