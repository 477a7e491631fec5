#include <algorithm>
#include <array>
#include <cmath>

#include "engine/MidiNoteMap.h"
#include "processor/Instrument.h"
#include "processor/parameters/ParameterLayout.h"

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

HostPosition readHostPosition(juce::AudioPlayHead* playHead, double fallbackBpm)
{
    HostPosition host;
    host.bpm = fallbackBpm;
    if (playHead == nullptr)
        return host;
    if (const auto position = playHead->getPosition())
    {
        host.playing = position->getIsPlaying();
        host.ppq = position->getPpqPosition().orFallback(0.0);
        host.bpm = position->getBpm().orFallback(fallbackBpm);
    }
    return host;
}
} // namespace

void Instrument::renderBlock(AudioBlock& block) noexcept
{
    auto& buffer = block.buffer;
    auto& midi = block.midi;
    if (audioHoldOff.isActive())
    {
        // A command is between changing the kit and announcing its new parameter values
        // (AudioHoldOff): the same silent, skipped block as when the lock is busy.
        buffer.clear();
        return;
    }

    // The snapshot is rebuilt from the parameters only when one of them has changed: what it
    // would be rebuilt from is then exactly what it already holds.
    auto& engine = kit.engine();
    const double rate = sampleRate.load();

    if (padWatch.takeChange())
        for (int slot = 0; slot < kSlotCount; ++slot)
            padSettings[static_cast<size_t>(slot)] = readPadSettings(slot);

    // Parameters are read once per block, in this order.
    engine.filtersOn = isOn(refs.filters);
    engine.cutoffHz = refs.cutoff->load();
    engine.resonance = refs.resonance->load();
    engine.filterDecay = refs.fdecay->load();
    engine.allocatePairs.fill(isOn(refs.allocate));
    const bool sync = isOn(refs.sync);
    const bool song = isOn(refs.song);
    dynamicsFlag = isOn(refs.dynamics);
    directRawFlag = isOn(refs.directRaw);
    const int selectedSegment = segmentChosenForEditing();
    // The two gains are worked out only when their decibels change (a power per block otherwise).
    if (const float decibels = refs.input->load(); !(decibels == inputDecibels))
    {
        inputDecibels = decibels;
        inputGain = juce::Decibels::decibelsToGain(decibels);
    }
    sequencer.beginBlock(sync, song, selectedSegment, swingFraction(refs.swing->load()));
    if (const float decibels = refs.master->load(); !(decibels == masterDecibels))
    {
        masterDecibels = decibels;
        masterGain.setTargetValue(juce::Decibels::decibelsToGain(decibels));
    }
    const float tempo = refs.tempo->load();

    // Time base of the step clock: the host's transport in sync, else the internal tempo and
    // the clock's own running position.
    const auto host = readHostPosition(block.playHead, static_cast<double>(tempo));
    const double bps = (sync ? host.bpm : static_cast<double>(tempo)) / (rate * 60.0);
    const bool running = sync ? host.playing : sequencer.runRequested();

    const auto& input = block.input;
    auto& mix = block.mix;
    const int numSamples = buffer.getNumSamples();
    const int inputChannels = block.inputChannels;
    float* const mixLeft = mix.getNumChannels() > 0 ? mix.getWritePointer(0) : nullptr;
    float* const mixRight = mix.getNumChannels() > 1 ? mix.getWritePointer(1) : nullptr;

    // The enabled direct outputs "Channel 1".."Channel 8"; a disabled one is never touched.
    std::array<float*, kVoiceCount> direct{};
    for (size_t k = 0; k < direct.size(); ++k)
        if (const int channel = directChannels[k]; channel >= 0 && channel < buffer.getNumChannels())
            direct[k] = buffer.getWritePointer(channel);
    const auto& directSource = directRawFlag ? engine.rawOut : engine.filteredOut;

    auto nextEvent = midi.cbegin();
    const auto lastEvent = midi.cend();
    float peak = 0.0f;

    // Sample i's sequencer clock step.
    const auto stepClockAt = [&](int i)
    {
        const double position = sync ? host.ppq + i * bps : sequencer.clockState().beatPosition;
        advanceClock(position, bps, running);
    };

    // The editor's pad hits, played at the first sample. Only a slot holding something is
    // exchanged: a post that lands after the load is played in the next block, exactly as one
    // landing after the exchange would be.
    const auto playQueuedPads = [&]
    {
        if (!padsPosted.load() || !padsPosted.exchange(false))
            return;
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            auto& entry = padTriggerQueue[static_cast<size_t>(slot)];
            if (entry.load() == 0.0f)
                continue;
            const float velocity = entry.exchange(0.0f);
            if (velocity > 0.0f)
                triggerPad(slot, velocity, true);
        }
    };

    // MIDI takes effect at its own sample. The raw bytes are read directly: building a
    // MidiMessage could allocate for long system-exclusive events. Returns whether any event
    // was due.
    const auto playMidiAt = [&](int i)
    {
        bool any = false;
        for (; nextEvent != lastEvent && (*nextEvent).samplePosition <= i; ++nextEvent)
        {
            any = true;
            const auto event = *nextEvent;
            if (event.numBytes < 3)
                continue;
            const int status = event.data[0] & 0xf0;
            if (status == 0x90 && event.data[2] != 0)
            {
                const int slot = event.data[1] - kFirstPadNote;
                if (slot >= 0 && slot < kSlotCount)
                    triggerPad(slot, event.data[2] * (1.0f / 127.0f), true);
            }
            else if (status == 0xb0 &&
                     (event.data[1] == kAllNotesOffController || event.data[1] == kAllSoundOffController))
            {
                engine.stopAllVoices();
            }
        }
        return any;
    };

    int i = 0;
    bool sampleBegun = false; // the steps before rendering have already run for sample i

    // Idle, in the fast form: no voice sounds, the capture path is off and every filter is
    // exactly at rest, so rendering would give +0 on every output. Only the clock, the pad queue
    // and MIDI can start a voice; until one does, the engine's work shrinks to moving its memory
    // clock and the outputs are written as silence. Capture cannot start within the block: only
    // its own step changes its state while the callback holds the lock.
    if (numSamples > 0 && engine.rendering == RenderingForm::fast && !capture.isListening() &&
        engine.isAtRest())
    {
        for (; i < numSamples; ++i)
        {
            // Stopped, the clock's first call of the block leaves it in its stopped state and every
            // later call repeats the same assignments.
            if (i == 0 || running)
                stepClockAt(i);
            if (i == 0)
                playQueuedPads();
            const bool midiDue = playMidiAt(i);
            if ((i == 0 || running || midiDue) && engine.anyVoiceSounds())
            {
                sampleBegun = true;
                break;
            }
            // Stopped, nothing can start a voice before the next MIDI event: on to the sample
            // it falls on (the loop's increment lands there).
            if (!running)
            {
                const int nextMidi = nextEvent != lastEvent ? (*nextEvent).samplePosition : numSamples;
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
            for (float* channel : {mixLeft, mixRight})
                if (channel != nullptr)
                    std::fill(channel + j, channel + end, silent);
            for (float* channel : direct)
                if (channel != nullptr)
                    std::fill(channel + j, channel + end, silent);
            peak = std::max(peak, std::abs(silent));
            j = end;
        }
    }

    for (; i < numSamples; ++i)
    {
        if (!sampleBegun)
        {
            // The input shares its channels with the Mix: read it before anything is written here.
            double inputSample = 0.0;
            if (inputChannels > 0)
            {
                for (int ch = 0; ch < inputChannels; ++ch)
                    inputSample += static_cast<double>(input.getSample(ch, i));
                inputSample /= inputChannels;
            }

            if (capture.isListening())
                capture.step(static_cast<double>(inputGain) * inputSample, rate);

            stepClockAt(i);
            if (i == 0)
                playQueuedPads();
            playMidiAt(i);
        }
        sampleBegun = false;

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

    meterPeak.exchange(std::max(peak, meterPeak.load() * kMeterFallPerBlock));
    midi.clear();
}
} // namespace ostravel
