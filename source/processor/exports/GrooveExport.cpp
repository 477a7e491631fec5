/*
 * Builds a groove's MIDI bytes from a copy of its segments plus the swing and tempo read at the
 * call. The disk export checks for hits first, then passes those bytes to the whole-file writer.
 */
#include "processor/exports/Exports.h"

#include <algorithm>

#include "persistence/WholeFile.h"

#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/sequences/Sequences.h"
#include "sequencer/GrooveMidi.h"

namespace ostravel
{
juce::String Exports::grooveFileName(std::optional<int> segment)
{
    // The number goes in as passed, with no offset: 5 gives "Ostravel segment 5.mid".
    return segment.has_value() ? "Ostravel segment " + juce::String(*segment) + ".mid" : "Ostravel song.mid";
}

juce::MemoryBlock Exports::grooveAsMidi(std::optional<int> segment, std::optional<double> bpm) const
{
    const auto segments = sequences.copyGroove(segment);
    const auto& refs = parameters.refs();
    // The name inside the MIDI data follows the file name without its extension, so a change to
    // grooveFileName changes both.
    const auto name = grooveFileName(segment).upToLastOccurrenceOf(".mid", false, false);
    return GrooveMidi::write(segments, swingPercent(refs.swing->load()),
                             bpm.value_or(static_cast<double>(refs.tempo->load())), name);
}

bool Exports::grooveHoldsNotes(std::optional<int> segment) const
{
    const auto segments = sequences.copyGroove(segment);
    return std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return s.holdsHits(); });
}

GrooveExportOutcome Exports::exportGroove(std::optional<int> segment, const juce::File& target,
                                          std::optional<double> bpm) const
{
    GrooveExportOutcome outcome;
    outcome.segment = segment;
    outcome.file = target;
    // An empty groove returns here with the outcome's default kind, before the target is touched.
    if (!grooveHoldsNotes(segment))
        return outcome;
    outcome.kind = writeFileReplacing(target, grooveAsMidi(segment, bpm))
                       ? GrooveExportOutcome::Kind::written
                       : GrooveExportOutcome::Kind::unwritable;
    return outcome;
}
} // namespace ostravel
