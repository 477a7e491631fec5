/*
 * Turns a MIDI file into a list of messages with sample positions, sorted by sample, keeping only
 * those that instrumentActsOn accepts. The file passes checks on existence, size, readability and
 * time division before its tracks are walked. Times come either from the file's own tempo, as
 * seconds, or from the caller's tempo, as beats. Each refusal sets the error and returns with no
 * events, so a caller can tell failure by the error text.
 */
#include "MidiSchedule.h"

#include "RenderTransport.h"

#include <algorithm>
#include <cmath>

#include "engine/MidiNoteMap.h"
#include "persistence/WholeFile.h"

namespace ostravel
{
namespace
{
bool instrumentActsOn(const juce::MidiMessage& message)
{
    // With false, a note-on of velocity 0 does not count, since MIDI uses it as a note-off;
    // note-offs are dropped altogether.
    if (message.isNoteOn(false))
        return message.getNoteNumber() >= kFirstPadNote && message.getNoteNumber() <= kLastPadNote;
    return message.isControllerOfType(kAllSoundOffController) ||
           message.isControllerOfType(kAllNotesOffController);
}

// The framework converts ticks to seconds with the time division of the header. A division of 0
// (no ticks per quarter note) or an SMPTE division without subframes leaves nothing to convert
// with: the times would stay ticks or become infinite.
bool hasUsableTimeDivision(short timeFormat)
{
    if (timeFormat == 0)
        return false;
    // A negative division is SMPTE: the high byte holds the negated frame rate and the low byte
    // the subframes per frame, so 0xE728 gives 0x28, or 40 subframes.
    if (timeFormat < 0)
        return (timeFormat & 0xff) != 0;
    return true;
}
} // namespace

MidiSchedule readMidiSchedule(const juce::File& file, double sampleRate, std::optional<double> beatsPerMinute)
{
    MidiSchedule schedule;
    const auto name = file.getFullPathName();

    if (!file.existsAsFile())
    {
        schedule.error = name + ": no such MIDI file";
        return schedule;
    }
    if (file.getSize() > static_cast<juce::int64>(MidiScheduleLimits::largestFile))
    {
        schedule.error = name + ": too large for a MIDI file (more than 16 MB)";
        return schedule;
    }

    juce::MemoryBlock bytes;
    if (!readFileUpTo(file, MidiScheduleLimits::largestFile, bytes))
    {
        schedule.error = name + ": cannot read the file";
        return schedule;
    }

    juce::MemoryInputStream stream(bytes, false);
    juce::MidiFile midiFile;
    if (!midiFile.readFrom(stream, false) || !hasUsableTimeDivision(midiFile.getTimeFormat()))
    {
        schedule.error = name + ": not a valid Standard MIDI File";
        return schedule;
    }
    const short ticksPerBeat = midiFile.getTimeFormat();
    if (beatsPerMinute.has_value() && ticksPerBeat < 0)
    {
        schedule.error = name + ": counts time in SMPTE frames, so it has no beats to place at a tempo";
        return schedule;
    }
    // With a given tempo the timestamps must stay in ticks, because the loop below divides them by
    // ticksPerBeat.
    if (!beatsPerMinute.has_value())
        midiFile.convertTimestampTicksToSeconds();

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
    {
        const auto& sequence = *midiFile.getTrack(track);
        for (const auto* holder : sequence)
        {
            const auto& message = holder->message;
            if (!instrumentActsOn(message))
                continue;

            // At 960 ticks per beat, tick 1440 is beat 1.5, which at 120 BPM is 0.75 seconds.
            const double beat = beatsPerMinute.has_value() ? message.getTimeStamp() / ticksPerBeat : 0.0;
            const double seconds =
                beatsPerMinute.has_value() ? beat * 60.0 / *beatsPerMinute : message.getTimeStamp();
            // Checked before any conversion to a sample number, which is undefined for NaN or
            // out-of-range values. Events gathered from earlier messages are discarded too.
            if (!std::isfinite(seconds) || seconds < 0.0 || seconds > MidiScheduleLimits::longestSeconds)
            {
                schedule.error = name + ": a note lies beyond the longest render (6000 seconds)";
                schedule.events.clear();
                return schedule;
            }
            const int64_t sample = beatsPerMinute.has_value()
                                       ? RenderTransport::firstSampleAt(beat, sampleRate, *beatsPerMinute)
                                       : std::llround(seconds * sampleRate);
            schedule.events.push_back({sample, message});
        }
    }

    // Controllers alone do not count as playing, so a file holding nothing else is refused.
    const bool playsNotes =
        std::any_of(schedule.events.begin(), schedule.events.end(),
                    [](const ScheduledMidi& event) { return event.message.isNoteOn(false); });
    if (!playsNotes)
    {
        // A refused file plays nothing, not even the controllers it holds.
        schedule.error = name + ": the file plays no notes from 36 to 67";
        schedule.events.clear();
        return schedule;
    }

    // Tracks are merged in their order; within a sample the file's order stays.
    std::stable_sort(schedule.events.begin(), schedule.events.end(),
                     [](const ScheduledMidi& a, const ScheduledMidi& b) { return a.sample < b.sample; });
    return schedule;
}
} // namespace ostravel
