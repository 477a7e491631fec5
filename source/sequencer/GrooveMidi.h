#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "sequencer/Segment.h"
#include "sequencer/StepClock.h"

namespace ostravel
{
// Segments as Standard MIDI Files and back: a groove leaves the instrument for a DAW track as the
// notes MIDI input plays, and a MIDI file comes in as a segment.
namespace GrooveMidi
{
// Swing places a beat's sixteenths at 0, s/2, s and s + (1 - s)/2 of the beat with s in
// hundredths, so in two-hundredths of a beat every swung step lies on a whole tick.
inline constexpr int ticksPerQuarter = 200;
inline constexpr int ticksPerStep = ticksPerQuarter / StepClock::stepsPerBeat;
// How long a note of a groove lasts wherever it leaves the instrument as MIDI (a file of the
// groove, the notes the plug-in sends as it plays): a sixteenth, a quarter of a beat whatever the
// swing, ended sooner where its pad plays again or the groove stops.
inline constexpr int noteTicks = ticksPerStep;
inline constexpr double noteBeats = static_cast<double>(noteTicks) / ticksPerQuarter;

// Where a groove's note event lies among the others: its time, whether it begins a note, its pad.
struct EventPlace
{
    int64_t time;
    bool isOn;
    int64_t slot;
};
// In time order; at one time the notes that end come before those that begin, then in pad order.
inline bool comesBefore(const EventPlace& a, const EventPlace& b) noexcept
{
    if (a.time != b.time)
        return a.time < b.time;
    if (a.isOn != b.isOn)
        return !a.isOn;
    return a.slot < b.slot;
}
// A drum groove is a few kilobytes; anything larger is refused before it is read.
inline constexpr size_t largestFile = 1024 * 1024;

// The tick within its beat at which `step` plays at `swingPercent` (50..71).
int swungTick(int step, int swingPercent) noexcept;

// A type-0 file: the tempo, a 4/4 time signature, a track name, and for every played step of the
// segments laid end to end a note 36 + pad slot with the cell's value as its velocity, at the
// tick the sequencer plays it. A note lasts `noteTicks`, but ends where the same pad plays again
// (a DAW pairs each note-off with the latest note-on of its key) and where the groove ends; the
// end of the track lies at the end of the last segment, so the file is exactly as long as they
// are.
// A cell's detail plays as in the sequencer's first pass from the start (a segment's pass counts
// the same segment earlier in the list): each repeat a note, nudged and humanized, chance
// decided. The file keeps 200 ticks a beat where every note lies on one of them; repeats that
// divide a step into thirds or quarters need a finer whole multiple, and humanized notes lie on
// the nearest tick of the finest one.
juce::MemoryBlock write(const std::vector<Segment>& segments, int swingPercent, double bpm,
                        const juce::String& trackName);

// What reading a MIDI file as a groove gave.
struct Groove
{
    enum class Outcome
    {
        read,
        notMidi,     // no Standard MIDI File header
        truncated,   // a chunk runs past the end of the data
        damaged,     // a header, but not a file the reader can make sense of
        tooLarge,    // more than `largestFile`
        typeTwo,     // independent patterns, not one groove
        framesTimed, // an SMPTE time division: there are no beats to find steps in
        noPadNotes   // no note-on from 36 to 67
    };

    Outcome outcome = Outcome::notMidi;
    Segment segment;  // all cells clear but the notes read; bars 1..4
    int notes = 0;    // note-ons placed on a step
    int ignored = 0;  // note-ons outside 36..67
    int dropped = 0;  // note-ons of notes 36..67 beyond four bars
    int fileBars = 0; // the file's length in whole bars, rounded up
};

// Each note-on of notes 36..67, from every track, goes to the step nearest its time with the
// swing undone (a tie goes to the later step), velocity as the cell's value; a later note on the
// same cell replaces an earlier one, as MIDI input recording does. A note a whole number of
// 1/200 beats off its step, at most the largest nudge, comes in as that nudge; a pad's notes that
// evenly divide a step from its first one come in as its repeats. The bar count is the file's
// length rounded up to whole bars, enough for every note, at most four.
Groove read(const void* data, size_t size, int swingPercent);
} // namespace GrooveMidi
} // namespace ostravel
