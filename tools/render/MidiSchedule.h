#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/OfflinePlay.h"

namespace ostravel
{
// The part of a Standard MIDI File the instrument acts on, placed on the render's sample clock:
// note-ons of notes 36 to 67 and the controllers that silence every voice (120, 123), from all
// tracks, at the sample their time in the file falls on by the file's own tempo map, or, at a
// tempo the render sets, at the first sample at or after their beat, exactly where the host sync
// of the sequencer plays a step at that beat.

struct MidiSchedule
{
    std::vector<ScheduledMidi> events; // in time order; events of the same sample in file order
    juce::String error;                // empty when the file was read

    bool ok() const { return error.isEmpty(); }
};

namespace MidiScheduleLimits
{
// Larger files are refused before they are read: a drum part is a few kilobytes.
inline constexpr size_t largestFile = 16 * 1024 * 1024;
// The longest render the sequencer allows (1000 bars at 40 BPM); a later event is refused.
inline constexpr double longestSeconds = 6000.0;
} // namespace MidiScheduleLimits

MidiSchedule readMidiSchedule(const juce::File& file, double sampleRate,
                              std::optional<double> beatsPerMinute = std::nullopt);
} // namespace ostravel
