#include "sequencer/GrooveMidi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/MidiNoteMap.h"
#include "sequencer/StepChoice.h"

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
// A humanized groove's ticks to each of 200 a beat: every repeat (twelfths of a tick) and every
// humanized hit lies on one.
constexpr int64_t finestPerTick = SegmentHumanize::ticksPerBeat / ticksPerQuarter;
static_assert(finestPerTick * ticksPerQuarter == SegmentHumanize::ticksPerBeat && finestPerTick % 12 == 0);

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
        int64_t tick, slot, velocity, end;
        int64_t spread;  // the humanize's move, in its ticks
        int64_t passEnd; // in ticks of 200 a beat: a hit after it plays just before it
    };

    // Every hit the sequencer plays in its first pass from the start, in exact twelfths of a
    // tick (a step's repeats divide it into halves, thirds or quarters): each repeat, nudged,
    // and the ones chance lets play, decided as the playback decides them. After the last
    // segment the groove starts over, and what a negative nudge or humanize puts before that
    // start the sequencer plays before the end too.
    constexpr int64_t parts = 12;
    std::vector<Hit> hits;
    int64_t start = 0;
    int64_t groovesEnd = 0;
    for (const auto& segment : segments)
        groovesEnd += segment.stepCount() * ticksPerStep;
    bool humanized = false;
    std::vector<const Segment*> played;
    for (size_t index = 0; index <= segments.size() && !segments.empty(); ++index)
    {
        const bool again = index == segments.size();
        const auto& segment = segments[again ? 0 : index];
        const auto pass = static_cast<int64_t>(
            std::count_if(played.begin(), played.end(), [&](const Segment* s) { return *s == segment; }));
        played.push_back(&segment);
        const auto& humanize = segment.humanize;
        const double humanizeBeats = humanize.milliseconds * 0.001 * (bpm / 60.0);
        const int64_t passEnd = start + segment.stepCount() * ticksPerStep;
        for (int step = 0; step < segment.stepCount(); ++step)
        {
            const int64_t at = swungTick(step, swingPercent);
            const int64_t length = (step + 1 < segment.stepCount() ? swungTick(step + 1, swingPercent)
                                                                   : segment.stepCount() * ticksPerStep) -
                                   at;
            for (int slot = 0; slot < kSlotCount; ++slot)
            {
                const int value = segment.cell(slot, step);
                if (value == 0)
                    continue;
                const auto& detail = segment.detail(slot, step);
                if (!StepChoice::plays(detail.chance, humanize.seed, slot, step, pass))
                    continue;
                const int repeats = std::clamp(static_cast<int>(detail.repeats), StepDetail::fewestRepeats,
                                               StepDetail::mostRepeats);
                for (int r = 0; r < repeats; ++r)
                {
                    Hit hit{parts * (start + at + detail.nudge * ticksPerHalfHundredth) +
                                parts * length * r / repeats,
                            slot,
                            value,
                            0,
                            0,
                            passEnd};
                    if (humanize.milliseconds > 0)
                        hit.spread = std::llround(humanizeBeats *
                                                  StepChoice::spread(humanize.seed, slot, step, pass, r,
                                                                     StepChoice::Purpose::time) *
                                                  SegmentHumanize::ticksPerBeat);
                    if (again &&
                        hit.tick * finestPerTick + hit.spread * parts >= start * finestPerTick * parts)
                        continue;
                    humanized = humanized || hit.spread != 0;
                    if (humanize.percent > 0)
                    {
                        const float velocity = static_cast<float>(value) / 127.0f;
                        const double factor = 1.0 + humanize.percent * 0.01 *
                                                        StepChoice::spread(humanize.seed, slot, step, pass, r,
                                                                           StepChoice::Purpose::velocity);
                        const float scaled =
                            std::clamp(velocity * static_cast<float>(factor), 1.0f / 127.0f, 1.0f);
                        hit.velocity = std::clamp<int64_t>(std::lround(scaled * 127.0f), 1, 127);
                    }
                    hits.push_back(hit);
                }
            }
        }
        start = passEnd;
    }

    // The coarsest resolution on which every hit lies: 200 ticks a beat where it is enough, else
    // 200 times the fewest parts of a tick they need; a humanized groove needs its humanize's.
    int64_t perTick = 1;
    if (humanized)
        perTick = finestPerTick;
    else
        for (const int64_t candidate : {1, 2, 3, 4, 6, 12})
            if (std::all_of(hits.begin(), hits.end(),
                            [&](const Hit& h) { return h.tick % (parts / candidate) == 0; }))
            {
                perTick = candidate;
                break;
            }
    const int64_t end = groovesEnd * perTick;
    for (auto& hit : hits)
    {
        const int64_t exact = hit.tick * perTick;
        hit.tick = exact / parts + hit.spread;
        // Where the transport starts, a hit due before it plays at the start; a hit after its
        // pass's end plays just before it.
        hit.tick = std::clamp<int64_t>(hit.tick, 0, hit.passEnd * perTick - 1);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.tick < b.tick; });
    const int64_t noteLength = noteTicks * perTick;

    // A note ends `noteTicks` later, or sooner where its pad plays again or the groove ends.
    std::array<int64_t, kSlotCount> nextOfPad{};
    nextOfPad.fill(end);
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
    {
        auto& next = nextOfPad[static_cast<size_t>(hit->slot)];
        hit->end = std::min(hit->tick + noteLength, next);
        next = hit->tick;
    }

    struct Event
    {
        int64_t tick;
        bool isOn;
        int64_t slot;
        juce::MidiMessage message;
    };
    std::vector<Event> events;
    events.reserve(2 * hits.size());
    for (const auto& hit : hits)
    {
        const int note = kFirstPadNote + static_cast<int>(hit.slot);
        events.push_back(
            {hit.tick, true, hit.slot,
             juce::MidiMessage::noteOn(drumChannel, note, static_cast<juce::uint8>(hit.velocity))});
        events.push_back({hit.end, false, hit.slot, juce::MidiMessage::noteOff(drumChannel, note)});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) {
                         return comesBefore({a.tick, a.isOn, a.slot}, {b.tick, b.isOn, b.slot});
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
    file.setTicksPerQuarterNote(static_cast<int>(ticksPerQuarter * perTick));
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
    struct Placed
    {
        double step;     // the nearest step
        double offset;   // how far after it, in two-hundredths of a beat
        bool onTick;     // whether that is a whole number of them
        double position; // from the file's start, in two-hundredths of a beat
        int length;      // the step's own length, in two-hundredths of a beat
        int slot, velocity;
    };
    std::vector<Placed> placed;
    placed.reserve(noteOns.size());
    for (const auto& noteOn : noteOns)
    {
        const double beat = std::floor(noteOn.tick / ticksPerBeat);
        const auto within = static_cast<int64_t>(noteOn.tick - beat * ticksPerBeat) * 200;
        size_t nearest = 0;
        for (size_t q = 1; q < offsets.size(); ++q)
            if (std::llabs(within - int64_t{offsets[q]} * ticksPerBeat) <=
                std::llabs(within - int64_t{offsets[nearest]} * ticksPerBeat))
                nearest = q;
        const size_t q = nearest % stepsPerBeat;
        const int64_t off = within - int64_t{offsets[nearest]} * ticksPerBeat;
        placed.push_back({beat * stepsPerBeat + static_cast<double>(nearest),
                          static_cast<double>(off) / ticksPerBeat, off % ticksPerBeat == 0,
                          beat * 200.0 + static_cast<double>(within) / ticksPerBeat,
                          offsets[q + 1] - offsets[q], noteOn.slot, noteOn.velocity});
    }

    // Each pad's notes in time order: a note and the next ones of its pad evenly dividing its
    // step are its repeats. A note a whole number of two-hundredths of a beat off its step, within
    // the largest nudge, is nudged; one that lies on none of them was played, not programmed,
    // and goes to the nearest step as it is.
    constexpr double sameTime = 0.5; // two-hundredths of a beat
    int lastStep = -1;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        std::vector<const Placed*> pad;
        for (const auto& p : placed)
            if (p.slot == slot)
                pad.push_back(&p);
        for (size_t i = 0; i < pad.size();)
        {
            const auto& first = *pad[i];
            int repeats = 1;
            for (int r = StepDetail::mostRepeats; r > 1 && repeats == 1; --r)
            {
                bool even = i + static_cast<size_t>(r) <= pad.size();
                for (int j = 1; even && j < r; ++j)
                    even = std::abs(pad[i + static_cast<size_t>(j)]->position -
                                    (first.position + static_cast<double>(first.length) * j / r)) < sameTime;
                if (even)
                    repeats = r;
            }
            const auto& last = *pad[i + static_cast<size_t>(repeats) - 1];
            i += static_cast<size_t>(repeats);
            if (first.step >= Segment::maxSteps)
            {
                groove.dropped += repeats;
                continue;
            }
            const int s = static_cast<int>(first.step);
            // A damaged file may carry a velocity byte above 127, which the reader passes on as it is.
            groove.segment.cell(slot, s) = static_cast<uint8_t>(std::clamp(last.velocity, 1, 127));
            StepDetail detail;
            detail.repeats = static_cast<uint8_t>(repeats);
            if (first.onTick && std::abs(first.offset) <= StepDetail::largestNudge)
                detail.nudge = static_cast<int8_t>(first.offset);
            groove.segment.detail(slot, s) = detail;
            groove.notes += repeats;
            lastStep = std::max(lastStep, s);
        }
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
