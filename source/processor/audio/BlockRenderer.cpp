#include "processor/audio/BlockRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/MidiNoteMap.h"
#include "memory/CaptureRecorder.h"
#include "memory/SampleKit.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/ThreadRole.h"
#include "processor/parameters/ChosenSegment.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterStore.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TempoRange.h"
#include "sequencer/TransportRange.h"

namespace ostravel
{
namespace
{
constexpr float kMeterFallPerBlock = 0.8f;

// The host transport as this block sees it.
struct HostPosition
{
    bool playing = false;
    double ppq = 0.0;
    double bpm = 0.0;
};

// The host's transport; without a position the host counts as stopped at PPQ 0. A PPQ position
// that cannot be followed is replaced by `carriedPpq`, where the clock's own count has got to
// since the last block, and a tempo that cannot be followed by `fallbackBpm`, the instrument's
// own tempo, as if the host had not given them.
HostPosition readHostPosition(juce::AudioPlayHead* playHead, double fallbackBpm, double carriedPpq) noexcept
{
    HostPosition host;
    host.bpm = fallbackBpm;
    if (playHead == nullptr)
        return host;
    if (const auto position = playHead->getPosition())
    {
        host.playing = position->getIsPlaying();
        if (const auto ppq = position->getPpqPosition(); !ppq.hasValue())
            host.ppq = 0.0;
        else
            host.ppq = isFollowableBeat(*ppq) ? *ppq : carriedPpq;
        if (const auto bpm = position->getBpm(); bpm.hasValue() && isFollowableHostTempo(*bpm))
            host.bpm = *bpm;
    }
    return host;
}
} // namespace

// One block as it is rendered: its buffers, the clock's time base, and how far it has got.
struct BlockRenderer::Pass
{
    explicit Pass(const AudioBlock& block) noexcept
        : input(block.input)
        , inputChannels(block.inputChannels)
        , numSamples(block.buffer.getNumSamples())
        , nextEvent(block.midi.cbegin())
        , lastEvent(block.midi.cend())
    {
    }

    const juce::AudioBuffer<float>& input;
    const int inputChannels;
    const int numSamples;
    double rate = 0.0;

    // Time base of the step clock: the host's transport in sync, else the internal tempo and
    // the clock's own running position.
    bool sync = false;
    HostPosition host;
    double bps = 0.0;
    bool running = false;
    // Whether every position the clock is handed in this block is one it can follow (and the
    // pace a number), found once for the block.
    bool clockFollowable = false;

    float* mixLeft = nullptr;
    float* mixRight = nullptr;
    // The enabled direct outputs "Channel 1".."Channel 8"; a disabled one is never touched.
    std::array<float*, kVoiceCount> direct{};
    const std::array<float, kVoiceCount>* directSource = nullptr;

    juce::MidiBufferIterator nextEvent;
    const juce::MidiBufferIterator lastEvent;
    float peak = 0.0f;

    int i = 0;
    bool sampleBegun = false; // the steps before rendering have already run for sample i
};

// The clock plays its steps through the kit's voices at sample `i`; step hits are never recorded
// again. Its stop ends the notes sent to the host.
class BlockRenderer::ClockVoices final : public StepClockOutput
{
public:
    ClockVoices(BlockRenderer& renderer, int sample) noexcept
        : owner(renderer)
        , i(sample)
    {
    }

    void playStepHit(int slot, float velocity, double beatsLate) noexcept override
    {
        owner.triggerPad(slot, velocity, false, i, beatsLate);
    }
    void stopAllVoices() noexcept override
    {
        owner.kit.engine().stopAllVoices();
        owner.notes.endAll(i);
    }

private:
    BlockRenderer& owner;
    const int i;
};

BlockRenderer::BlockRenderer(ParameterStore& parameterStore, InstrumentLocks& instrumentLocks,
                             SampleKit& sampleKit, Sequencer& instrumentSequencer,
                             CaptureRecorder& captureRecorder)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , kit(sampleKit)
    , sequencer(instrumentSequencer)
    , capture(captureRecorder)
    , padWatch(parameterStore.padChanges())
{
}

void BlockRenderer::prepare(double newSampleRate)
{
    // The rooms an instance needs only once it plays, made once, before the lock, when it first
    // prepares to play: the sweep table's (the old room, none, is freed after the lock) and that
    // of REC's pass.
    std::vector<double> sweepRoom;
    std::call_once(sweepRoomMade, [&] { sweepRoom = SweepGainTable::makeRoom(); });
    sequencer.makePassRoom();

    // The engine and the clock are rewritten here. Not every wrapper holds the callback lock
    // around this call (the standalone player holds only its own), so take it: a message-thread
    // command holding it must never see the engine change under it.
    const OrderedLock lock(locks.callback, LockRank::callback);
    if (!sweepRoom.empty())
        kit.engine().sweepTable.installRoom(sweepRoom);
    sampleRate.store(newSampleRate);
    kit.engine().prepareEngine(newSampleRate);

    sequencer.resetClock();
    sequencer.setSampleRate(newSampleRate);
    carriedPpq = 0.0;
    notes.endAllBeforeNextBlock();
    capture.prepare(newSampleRate);

    masterGain.reset(newSampleRate, 0.02);
    masterDecibels = parameters.refs().master->load();
    masterGain.setCurrentAndTargetValue(juce::Decibels::decibelsToGain(masterDecibels));
}

void BlockRenderer::setDirectOutputChannels(const std::array<int, kVoiceCount>& channels)
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    directChannels = channels;
}

void BlockRenderer::renderBlock(AudioBlock& block) noexcept
{
    // The audio callback, whether a host's or an offline render's: no command may run on this
    // thread until it returns.
    const AudioThreadMark audioThread;
    if (locks.audioHoldOff.isActive())
    {
        // A command is between changing the kit and announcing its new parameter values
        // (AudioHoldOff): the same silent, skipped block as when the lock is busy.
        block.buffer.clear();
        block.midi.clear();
        return;
    }

    Pass pass(block);
    readBlockParameters(pass, block);
    // An empty block has no first sample: what waits for one waits on.
    if (pass.numSamples > 0)
        notes.beginBlock(pass.bps);

    if (pass.clockFollowable)
        renderSamplesFrom<true>(pass);
    else
        renderSamplesFrom<false>(pass);

    meterPeak.exchange(std::max(pass.peak, meterPeak.load() * kMeterFallPerBlock));
    notes.finishBlock(block.midi, pass.numSamples);
}

template <bool followable>
void BlockRenderer::renderSamplesFrom(Pass& pass) noexcept
{
    // Idle, in the fast form: no voice sounds, the capture path is off and every filter is
    // exactly at rest, so rendering would give +0 on every output. Capture cannot start within
    // the block: only its own step changes its state while the callback holds the lock.
    auto& engine = kit.engine();
    if (pass.numSamples > 0 && engine.rendering == RenderingForm::fast && !capture.isListening() &&
        engine.isAtRest())
        skipRestingSamples<followable>(pass);

    renderSamples<followable>(pass);
}

void BlockRenderer::bypassBlock(juce::MidiBuffer& midi, int numSamples) noexcept
{
    const AudioThreadMark audioThread;
    notes.bypassBlock(midi, numSamples);
}

void BlockRenderer::readBlockParameters(Pass& pass, AudioBlock& block) noexcept
{
    // The snapshot is rebuilt from the parameters only when one of them has changed: what it
    // would be rebuilt from is then exactly what it already holds.
    auto& engine = kit.engine();
    const auto& refs = parameters.refs();
    pass.rate = sampleRate.load();

    if (padWatch.takeChange())
        for (int slot = 0; slot < kSlotCount; ++slot)
            padSettings[static_cast<size_t>(slot)] = parameters.padSettings(slot);

    // Parameters are read once per block, in this order.
    engine.filtersOn = isOn(refs.filters);
    engine.cutoffHz = refs.cutoff->load();
    engine.resonance = refs.resonance->load();
    engine.filterDecay = refs.fdecay->load();
    engine.allocatePairs.fill(isOn(refs.allocate));
    pass.sync = isOn(refs.sync);
    const bool song = isOn(refs.song);
    dynamicsFlag = isOn(refs.dynamics);
    directRawFlag = isOn(refs.directRaw);
    const int selectedSegment = chosenSegment(refs);
    // The two gains are worked out only when their decibels change (a power per block otherwise).
    if (const float decibels = refs.input->load(); !(decibels == inputDecibels))
    {
        inputDecibels = decibels;
        inputGain = juce::Decibels::decibelsToGain(decibels);
    }
    sequencer.beginBlock(pass.sync, song, selectedSegment, swingFraction(refs.swing->load()));
    if (const float decibels = refs.master->load(); !(decibels == masterDecibels))
    {
        masterDecibels = decibels;
        masterGain.setTargetValue(juce::Decibels::decibelsToGain(decibels));
    }
    // A "tempo" that is no number in its range (a host's automation can hand one over) leaves
    // the tempo of the last block.
    if (const float tempo = refs.tempo->load(); tempo >= kSlowestTempo && tempo <= kFastestTempo)
        blockTempo = tempo;
    const float tempo = blockTempo;

    pass.host = readHostPosition(block.playHead, static_cast<double>(tempo), carriedPpq);
    pass.bps = (pass.sync ? pass.host.bpm : static_cast<double>(tempo)) / (pass.rate * 60.0);
    // Where the host's position would be at the next block: on at this block's pace while the
    // host plays, where it is while it stands.
    if (const double next = pass.host.ppq + (pass.host.playing ? pass.numSamples * pass.bps : 0.0);
        isFollowableBeat(next))
        carriedPpq = next;
    pass.running = pass.sync ? pass.host.playing : sequencer.runRequested();
    // In sync the block's positions step evenly from the host's, so its first and last bound
    // them all. At the internal tempo each is the clock's own, moved on from the last by a pace
    // of at least 0 and wrapped into the segment: followable from a followable start.
    pass.clockFollowable =
        std::isfinite(pass.bps) &&
        (pass.sync ? isFollowableBeat(pass.host.ppq) &&
                         isFollowableBeat(pass.host.ppq + (pass.numSamples - 1) * pass.bps)
                   : pass.bps >= 0.0 && isFollowableBeat(sequencer.clockState().beatPosition));

    auto& buffer = block.buffer;
    auto& mix = block.mix;
    pass.mixLeft = mix.getNumChannels() > 0 ? mix.getWritePointer(0) : nullptr;
    pass.mixRight = mix.getNumChannels() > 1 ? mix.getWritePointer(1) : nullptr;
    for (size_t k = 0; k < pass.direct.size(); ++k)
        if (const int channel = directChannels[k]; channel >= 0 && channel < buffer.getNumChannels())
            pass.direct[k] = buffer.getWritePointer(channel);
    pass.directSource = directRawFlag ? &engine.rawOut : &engine.filteredOut;
}

template <bool followable>
void BlockRenderer::stepClockAt(Pass& pass, int i) noexcept
{
    // Sample i's sequencer clock step.
    const double position = pass.sync ? pass.host.ppq + i * pass.bps : sequencer.clockState().beatPosition;
    ClockVoices output(*this, i);
    if constexpr (followable)
        sequencer.advanceFollowable(position, pass.bps, pass.running, output);
    else
        sequencer.advance(position, pass.bps, pass.running, output);
}

void BlockRenderer::playQueuedPads() noexcept
{
    // The editor's pad hits, played at the first sample. Only a slot holding something is
    // exchanged: a post that lands after the load is played in the next block, exactly as one
    // landing after the exchange would be.
    if (!padsPosted.load() || !padsPosted.exchange(false))
        return;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        auto& entry = padTriggerQueue[static_cast<size_t>(slot)];
        if (entry.load() == 0.0f)
            continue;
        const float velocity = entry.exchange(0.0f);
        if (velocity > 0.0f)
            triggerPad(slot, velocity, true, 0);
    }
}

bool BlockRenderer::playMidiAt(Pass& pass, int i) noexcept
{
    // MIDI takes effect at its own sample. The raw bytes are read directly: building a
    // MidiMessage could allocate for long system-exclusive events. Returns whether any event
    // was due.
    bool any = false;
    for (; pass.nextEvent != pass.lastEvent && (*pass.nextEvent).samplePosition <= i; ++pass.nextEvent)
    {
        any = true;
        const auto event = *pass.nextEvent;
        if (event.numBytes < 3)
            continue;
        const int status = event.data[0] & 0xf0;
        if (status == 0x90 && event.data[2] != 0)
        {
            const int slot = event.data[1] - kFirstPadNote;
            if (slot >= 0 && slot < kSlotCount)
                triggerPad(slot, event.data[2] * (1.0f / 127.0f), true, i);
        }
        else if (status == 0xb0 &&
                 (event.data[1] == kAllNotesOffController || event.data[1] == kAllSoundOffController))
        {
            kit.engine().stopAllVoices();
            notes.endAll(i);
        }
    }
    return any;
}

template <bool followable>
void BlockRenderer::skipRestingSamples(Pass& pass) noexcept
{
    // Only the clock, the pad queue and MIDI can start a voice; until one does, the engine's
    // work shrinks to moving its memory clock and the outputs are written as silence.
    auto& engine = kit.engine();
    const int numSamples = pass.numSamples;
    int& i = pass.i;
    for (; i < numSamples; ++i)
    {
        // Stopped, the clock's first call of the block leaves it in its stopped state and every
        // later call repeats the same assignments.
        if (i == 0 || pass.running)
            stepClockAt<followable>(pass, i);
        if (i == 0)
            playQueuedPads();
        const bool midiDue = playMidiAt(pass, i);
        if ((i == 0 || pass.running || midiDue) && engine.anyVoiceSounds())
        {
            pass.sampleBegun = true;
            break;
        }
        // Stopped, nothing can start a voice before the next MIDI event: on to the sample
        // it falls on (the loop's increment lands there).
        if (!pass.running)
        {
            const int nextMidi =
                pass.nextEvent != pass.lastEvent ? (*pass.nextEvent).samplePosition : numSamples;
            i = std::clamp(nextMidi, i + 1, numSamples) - 1;
        }
    }

    const int resting = i;
    engine.renderRestingSamples(resting);
    // The mix and each direct output are g x 0 at every resting sample, g the ramp's value.
    for (int j = 0; j < resting;)
    {
        const bool rampStill = !masterGain.isSmoothing();
        const int end = rampStill ? resting : j + 1;
        const float silent = (rampStill ? masterGain.getTargetValue() : masterGain.getNextValue()) * 0.0f;
        // +0, as it is for every gain but a NaN, is all zero bytes: cleared as memory at once.
        const bool zeroBytes = std::bit_cast<std::uint32_t>(silent) == 0u;
        auto writeSilence = [&](float* channel)
        {
            if (channel == nullptr)
                return;
            if (zeroBytes)
                juce::FloatVectorOperations::clear(channel + j, end - j);
            else
                std::fill(channel + j, channel + end, silent);
        };
        writeSilence(pass.mixLeft);
        writeSilence(pass.mixRight);
        for (float* channel : pass.direct)
            writeSilence(channel);
        pass.peak = std::max(pass.peak, std::abs(silent));
        j = end;
    }
}

template <bool followable>
void BlockRenderer::renderSamples(Pass& pass) noexcept
{
    auto& engine = kit.engine();
    const auto& input = pass.input;
    const int inputChannels = pass.inputChannels;
    const int numSamples = pass.numSamples;
    float* const mixLeft = pass.mixLeft;
    float* const mixRight = pass.mixRight;
    const auto& direct = pass.direct;
    const auto& directSource = *pass.directSource;
    float peak = pass.peak;

    for (int i = pass.i; i < numSamples; ++i)
    {
        if (!pass.sampleBegun)
        {
            // The input is read only for the capture that listens to it. It shares its channels
            // with the Mix: read it before anything is written here.
            if (capture.isListening())
            {
                double inputSample = 0.0;
                if (inputChannels > 0)
                {
                    for (int ch = 0; ch < inputChannels; ++ch)
                        inputSample += static_cast<double>(input.getSample(ch, i));
                    inputSample /= inputChannels;
                }
                capture.step(static_cast<double>(inputGain) * inputSample, pass.rate);
            }

            stepClockAt<followable>(pass, i);
            if (i == 0)
                playQueuedPads();
            playMidiAt(pass, i);
        }
        pass.sampleBegun = false;

        engine.renderSample();

        const float g = masterGain.getNextValue();
        float sum = 0.0f;
        for (const float out : engine.filteredOut)
            sum += out;
        const float mixed = g * sum;
        if (mixLeft != nullptr)
            mixLeft[i] = mixed;
        if (mixRight != nullptr)
            mixRight[i] = mixed;
        peak = std::max(peak, std::abs(mixed));

        for (size_t k = 0; k < direct.size(); ++k)
            if (direct[k] != nullptr)
                direct[k][i] = g * directSource[k];
    }
    pass.peak = peak;
}

void BlockRenderer::triggerPad(int slot, float velocity, bool record, int sample, double beatsLate) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    const float amplitude = dynamicsFlag ? velocity : 1.0f;
    kit.engine().startVoice(slot, padSettings[static_cast<size_t>(slot)], amplitude);
    // Every pad played is a note to the host, as a groove's MIDI file has it, sample or none.
    notes.start(slot, velocity, sample, beatsLate);

    // Hits played live are written into the running segment, even on an empty pad.
    if (record)
        sequencer.recordLiveHit(slot, velocity);
}

bool BlockRenderer::anyVoiceSounds() const
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    return kit.engine().anyVoiceSounds();
}

bool BlockRenderer::soundAtRest() const
{
    // The engine's rest depends on how this thread reads subnormal numbers: read them as the
    // audio callback does.
    const juce::ScopedNoDenormals asTheCallbackReads;
    const OrderedLock lock(locks.callback, LockRank::callback);
    return kit.engine().isAtRest();
}

std::array<Voice, kVoiceCount> BlockRenderer::copyVoices() const
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    return kit.engine().voices;
}
} // namespace ostravel
