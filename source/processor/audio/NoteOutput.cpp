#include "processor/audio/NoteOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/MidiNoteMap.h"
#include "sequencer/GrooveMidi.h"

namespace ostravel
{
namespace
{
constexpr uint8_t kNoteOnStatus = 0x90 | (kDrumChannel - 1);
constexpr uint8_t kNoteOffStatus = 0x80 | (kDrumChannel - 1);

// The velocity a pad played at `velocity` (0..1] sends, as a groove's MIDI file writes it.
uint8_t velocityByte(float velocity) noexcept
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(velocity * 127.0f)), 1, 127));
}
} // namespace

NoteOutput::NoteOutput() noexcept
{
    // What a block's events take in a MidiBuffer, measured rather than assumed, fits the room
    // the clients keep.
    juce::MidiBuffer probe;
    const uint8_t bytes[] = {kNoteOnStatus, static_cast<uint8_t>(kFirstPadNote), 100};
    probe.addEvent(bytes, 3, 0);
    jassert(static_cast<size_t>(probe.data.size()) * mostEventsPerBlock <= leastClientRoom);
}

void NoteOutput::beginBlock(double blockBeatsPerSample) noexcept
{
    beatsPerSample = blockBeatsPerSample;
    if (endAllWaiting)
    {
        endAllWaiting = false;
        endAll(0);
    }
    // Most blocks find nothing asked for: the table is looked at only after a request.
    if (!std::exchange(startWaiting, false))
        return;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (const float velocity = std::exchange(startsWaiting[static_cast<size_t>(slot)], 0.0f);
            velocity > 0.0f)
            start(slot, velocity, 0);
}

void NoteOutput::start(int slot, float velocity, int sample, double beatsLate) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    auto& note = sounding[static_cast<size_t>(slot)];
    // Two hits of one pad at one sample are one note.
    if (note.on && note.startSample == sample)
        return;
    // Room for this note, for the end of the one it replaces and for the end of every other
    // note that sounds, so that a note's end always has room.
    if (eventCount + 2 + soundingCount > mostEventsPerBlock)
        return;
    if (note.on)
        end(slot, std::min(endSample(note), sample));

    add({sample, true, static_cast<uint8_t>(slot), velocityByte(velocity)});
    note.on = true;
    note.startSample = sample;
    note.endBeat = sample * beatsPerSample + (GrooveMidi::noteBeats - beatsLate);
    ++soundingCount;
}

void NoteOutput::endAll(int sample) noexcept
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (const auto& note = sounding[static_cast<size_t>(slot)]; note.on && note.startSample < sample)
            end(slot, std::min(endSample(note), sample));
}

int NoteOutput::endSample(const Sounding& note) const noexcept
{
    // The first sample whose position reaches the note's end, as the step clock finds the
    // first sample of a step; a note lasts a sample at least.
    int sample = 0;
    if (note.endBeat > 0.0)
    {
        if (!(beatsPerSample > 0.0) || note.endBeat / beatsPerSample >= std::numeric_limits<int>::max() / 2)
            return std::numeric_limits<int>::max();
        sample = static_cast<int>(std::ceil(note.endBeat / beatsPerSample));
        while (sample > 0 && (sample - 1) * beatsPerSample >= note.endBeat)
            --sample;
        while (sample * beatsPerSample < note.endBeat)
            ++sample;
    }
    return std::max(sample, note.startSample + 1);
}

void NoteOutput::end(int slot, int sample) noexcept
{
    auto& note = sounding[static_cast<size_t>(slot)];
    add({sample, false, static_cast<uint8_t>(slot), 0});
    note.on = false;
    --soundingCount;
}

void NoteOutput::add(const Event& event) noexcept
{
    if (eventCount < mostEventsPerBlock)
        events[static_cast<size_t>(eventCount++)] = event;
}

void NoteOutput::finishBlock(juce::MidiBuffer& midi, int numSamples) noexcept
{
    // While no note sounds there is nothing to end or carry on (the count is of the notes on).
    for (int slot = 0; soundingCount > 0 && slot < kSlotCount; ++slot)
    {
        auto& note = sounding[static_cast<size_t>(slot)];
        if (!note.on)
            continue;
        if (const int at = endSample(note); at < numSamples)
        {
            end(slot, at);
            continue;
        }
        note.endBeat -= numSamples * beatsPerSample;
        note.startSample -= numSamples;
    }

    // In the order of a groove's MIDI file.
    const auto first = events.begin();
    const auto last = first + eventCount;
    std::sort(first, last,
              [](const Event& a, const Event& b) {
                  return GrooveMidi::comesBefore({a.sample, a.isOn, a.slot}, {b.sample, b.isOn, b.slot});
              });

    // The input is not handed back. The buffer keeps its room when it is cleared, and the
    // framework's clients make that room before the first block: no event here makes it grow.
    midi.clear();
    for (auto event = first; event != last; ++event)
    {
        const uint8_t bytes[] = {event->isOn ? kNoteOnStatus : kNoteOffStatus,
                                 static_cast<uint8_t>(kFirstPadNote + event->slot), event->velocity};
        midi.addEvent(bytes, 3, event->sample);
    }
    eventCount = 0;
}

void NoteOutput::bypassBlock(juce::MidiBuffer& midi, int numSamples) noexcept
{
    if (numSamples > 0)
    {
        endAllWaiting = false;
        startsWaiting.fill(0.0f);
        endAll(0);
    }
    finishBlock(midi, numSamples);
}

void NoteOutput::startBeforeNextBlock(int slot, float velocity) noexcept
{
    if (slot >= 0 && slot < kSlotCount && velocity > 0.0f)
    {
        startsWaiting[static_cast<size_t>(slot)] = velocity;
        startWaiting = true;
    }
}

void NoteOutput::endAllBeforeNextBlock() noexcept
{
    endAllWaiting = true;
    startsWaiting.fill(0.0f);
    startWaiting = false;
}
} // namespace ostravel
