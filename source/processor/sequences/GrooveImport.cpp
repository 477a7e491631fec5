/*
 * Chooses what an export covers and brings a MIDI file into one segment. An import clamps the
 * segment index, reads and converts the file, and starts an edit only if the conversion succeeded;
 * on every path the returned report tells the caller how far it got.
 */
#include <vector>

#include "persistence/WholeFile.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/sequences/Sequences.h"
#include "sequencer/GrooveMidi.h"

namespace ostravel
{
std::optional<int> Sequences::grooveChosenForExport() const noexcept
{
    // With the song on there is no single segment to name, and copyGroove takes the empty result
    // as the whole chain.
    if (isOn(parameters.refs().song))
        return std::nullopt;
    return segmentChosenForEditing();
}

GrooveImportOutcome Sequences::importGrooveMidi(int segment, const juce::File& file)
{
    GrooveImportOutcome report;
    report.fileName = file.getFileName();
    const int index = juce::jlimit(0, kHighestSegment, segment);
    report.segment = index;

    // Read and converted while the audio thread plays on; only the new segment goes in under the lock.
    GrooveMidi::Groove groove;
    // Checked before reading, so an oversized file is refused without being loaded.
    if (file.getSize() > static_cast<juce::int64>(GrooveMidi::largestFile))
    {
        groove.outcome = GrooveMidi::Groove::Outcome::tooLarge;
    }
    else
    {
        juce::MemoryBlock bytes;
        // A failed read returns with the default kind; only the file name and segment are filled
        // in.
        if (!readFileUpTo(file, GrooveMidi::largestFile, bytes))
            return report;
        groove =
            GrooveMidi::read(bytes.getData(), bytes.getSize(), swingPercent(parameters.refs().swing->load()));
    }
    // Set before the outcome is checked, so a refusal carries it too.
    report.dropped = groove.dropped;
    if (groove.outcome != GrooveMidi::Groove::Outcome::read)
    {
        report.kind = GrooveImportOutcome::Kind::refused;
        report.refusal = groove.outcome;
        return report;
    }

    edit(
        "MIDI import into segment " + juce::String(index), EditParts::segment(index),
        [&]
        {
            owned.replaceSegment(index, groove.segment);
            return true;
        },
        [] {});
    report.kind = GrooveImportOutcome::Kind::imported;
    report.bars = groove.segment.bars;
    report.notes = groove.notes;
    report.ignored = groove.ignored;
    report.fileBars = groove.fileBars;
    return report;
}
} // namespace ostravel
