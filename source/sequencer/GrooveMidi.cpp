#include "sequencer/GrooveMidi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/MidiNoteMap.h"

namespace ostravel
{
namespace GrooveMidi
{
namespace
{
static_assert(ticksPerQuarter % 200 == 0, "a swung step must land on a whole tick");
constexpr int ticksPerHalfHundredth = ticksPerQuarter / 200;
constexpr int stepsPerBeat = StepClock::stepsPerBeat;
constexpr int beatsPerBar = kStepsPerBar / stepsPerBeat;
// General MIDI's drum channel: where a DAW expects a drum part.
constexpr int drumChannel = kDrumChannel;

// Where the steps of a beat lie, in two-hundredths of a beat, with the next beat's first step.
std::array<int, stepsPerBeat + 1> stepOffsets(int swingPercent)
{
    return {0, swingPercent, 2 * swingPercent, 2 * swingPercent + (100 - swingPercent), 200};
}

uint32_t bigEndian32(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

bool hasTag(const uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

// The chunks of a file that begins with its header: false when one of them, or a track the
// header counts, lies past the end of the data.
bool chunksComplete(const uint8_t* bytes, size_t size)
{
    if (size < 14)
        return false;
    const uint32_t headerLength = bigEndian32(bytes + 4);
    if (headerLength < 6 || headerLength > size - 8)
        return false;
    const int tracksCounted = (bytes[10] << 8) | bytes[11];

    int tracksFound = 0;
    size_t offset = 8 + size_t{headerLength};
    while (offset < size)
    {
        if (size - offset < 8)
            return false;
        const uint32_t length = bigEndian32(bytes + offset + 4);
        if (length > size - offset - 8)
            return false;
        if (hasTag(bytes + offset, "MTrk"))
            ++tracksFound;
        offset += 8 + size_t{length};
    }
    return tracksFound >= tracksCounted;
}

struct NoteOn
{
    double tick = 0.0;
    int slot = 0;
    int velocity = 0;
};
} // namespace

int swungTick(int step, int swingPercent) noexcept
{
    const auto offsets = stepOffsets(swingPercent);
    return (step / stepsPerBeat) * ticksPerQuarter +
           offsets[static_cast<size_t>(step % stepsPerBeat)] * ticksPerHalfHundredth;
}

juce::MemoryBlock write(const std::vector<Segment>& segments, int swingPercent, double bpm,
                        const juce::String& trackName)
{
    struct Hit
    {
        int tick, slot, velocity, end;
    };

    // Every played hit in time order (and pad order within a step), as the sequencer plays them.
    std::vector<Hit> hits;
    int start = 0;
    for (const auto& segment : segments)
    {
        for (int step = 0; step < segment.stepCount(); ++step)
            for (int slot = 0; slot < kSlotCount; ++slot)
                if (const int value = segment.cell(slot, step); value != 0)
                    hits.push_back({start + swungTick(step, swingPercent), slot, value, 0});
        start += segment.stepCount() * ticksPerStep;
    }
    const int end = start;

    // A note ends a sixteenth later, or sooner where its pad plays again or the groove ends.
    std::array<int, kSlotCount> nextOfPad{};
    nextOfPad.fill(end);
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
    {
        auto& next = nextOfPad[static_cast<size_t>(hit->slot)];
        hit->end = std::min(hit->tick + ticksPerStep, next);
        next = hit->tick;
    }

    struct Event
    {
        int tick;
        bool isOn;
        int slot;
        juce::MidiMessage message;
    };
    std::vector<Event> events;
    events.reserve(2 * hits.size());
    for (const auto& hit : hits)
    {
        const int note = kFirstPadNote + hit.slot;
        events.push_back(
            {hit.tick, true, hit.slot,
             juce::MidiMessage::noteOn(drumChannel, note, static_cast<juce::uint8>(hit.velocity))});
        events.push_back({hit.end, false, hit.slot, juce::MidiMessage::noteOff(drumChannel, note)});
    }
    // At one tick the notes that end come before those that begin, then in pad order.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b)
                     {
                         if (a.tick != b.tick)
                             return a.tick < b.tick;
                         if (a.isOn != b.isOn)
                             return !a.isOn;
                         return a.slot < b.slot;
                     });

    juce::MidiMessageSequence track;
    const auto microseconds = static_cast<int>(std::clamp(std::llround(60.0e6 / bpm), 1LL, 0xffffffLL));
    track.addEvent(juce::MidiMessage::textMetaEvent(3, trackName), 0.0);
    track.addEvent(juce::MidiMessage::tempoMetaEvent(microseconds), 0.0);
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0.0);
    for (auto& event : events)
        track.addEvent(event.message, static_cast<double>(event.tick));
    track.addEvent(juce::MidiMessage::endOfTrack(), static_cast<double>(end));

    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    file.addTrack(track);
    juce::MemoryOutputStream out;
    file.writeTo(out, 0);
    return out.getMemoryBlock();
}

Groove read(const void* data, size_t size, int swingPercent)
{
    Groove groove;
    if (size > largestFile)
    {
        groove.outcome = Groove::Outcome::tooLarge;
        return groove;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool plainHeader = size >= 4 && hasTag(bytes, "MThd");
    const bool wrapped = size >= 4 && hasTag(bytes, "RIFF");
    if (!plainHeader && !wrapped)
        return groove; // not a MIDI file
    if (plainHeader && !chunksComplete(bytes, size))
    {
        groove.outcome = Groove::Outcome::truncated;
        return groove;
    }

    juce::MidiFile file;
    int fileType = 0;
    juce::MemoryInputStream stream(data, size, false);
    if (!file.readFrom(stream, false, &fileType) || file.getTimeFormat() == 0)
    {
        groove.outcome = plainHeader ? Groove::Outcome::damaged : Groove::Outcome::notMidi;
        return groove;
    }
    if (fileType == 2)
    {
        groove.outcome = Groove::Outcome::typeTwo;
        return groove;
    }
    if (file.getTimeFormat() < 0)
    {
        groove.outcome = Groove::Outcome::framesTimed;
        return groove;
    }
    const int ticksPerBeat = file.getTimeFormat();

    std::vector<NoteOn> noteOns;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack(t))
        {
            const auto& message = holder->message;
            if (!message.isNoteOn(false))
                continue;
            const int note = message.getNoteNumber();
            if (note < kFirstPadNote || note > kLastPadNote)
                ++groove.ignored;
            else
                noteOns.push_back({message.getTimeStamp(), note - kFirstPadNote, message.getVelocity()});
        }
    // Tracks merged in time order; at one tick the earlier track first.
    std::stable_sort(noteOns.begin(), noteOns.end(),
                     [](const NoteOn& a, const NoteOn& b) { return a.tick < b.tick; });

    // The nearest step with the swing undone, compared in whole numbers: a tick r into its beat
    // lies at 200 r / ticksPerBeat two-hundredths of the beat.
    const auto offsets = stepOffsets(swingPercent);
    int lastStep = -1;
    for (const auto& noteOn : noteOns)
    {
        const double beat = std::floor(noteOn.tick / ticksPerBeat);
        const auto within = static_cast<int64_t>(noteOn.tick - beat * ticksPerBeat) * 200;
        size_t nearest = 0;
        for (size_t q = 1; q < offsets.size(); ++q)
            if (std::llabs(within - int64_t{offsets[q]} * ticksPerBeat) <=
                std::llabs(within - int64_t{offsets[nearest]} * ticksPerBeat))
                nearest = q;
        const double step = beat * stepsPerBeat + static_cast<double>(nearest);
        if (step >= Segment::maxSteps)
        {
            ++groove.dropped;
            continue;
        }
        const int s = static_cast<int>(step);
        // A damaged file may carry a velocity byte above 127, which the reader passes on as it is.
        groove.segment.cell(noteOn.slot, s) = static_cast<uint8_t>(std::clamp(noteOn.velocity, 1, 127));
        ++groove.notes;
        lastStep = std::max(lastStep, s);
    }

    const double fileTicks = file.getLastTimestamp();
    const double bars = std::ceil(fileTicks / (static_cast<double>(ticksPerBeat) * beatsPerBar));
    groove.fileBars = static_cast<int>(std::min(bars, 1.0e6));
    groove.segment.bars = std::clamp(std::max(groove.fileBars, lastStep / kStepsPerBar + 1), 1, kMaxBars);
    groove.outcome = groove.notes > 0 ? Groove::Outcome::read : Groove::Outcome::noPadNotes;
    return groove;
}
} // namespace GrooveMidi
} // namespace ostravel
