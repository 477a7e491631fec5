/*
 * Turns one segment or the song chain into the bytes of a MIDI file, and a MIDI file back into a
 * segment. An empty optional stands for the song chain in the choice, the file name and the bytes
 * alike. Export copies the segments under the callback lock and writes them after it; import
 * converts the file first, then replaces the segment through `edit`.
 */
#include <vector>

#include "memory/WrittenRoom.h"
#include "persistence/WholeFile.h"
#include "processor/Instrument.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/GrooveMidi.h"
#include "sequencer/SongChain.h"

namespace ostravel
{

std::optional<int> Instrument::grooveChosenForExport() const noexcept
{
    if (isOn(refs.song))
        return std::nullopt;
    return segmentChosenForEditing();
}

juce::String Instrument::grooveFileName(std::optional<int> segment)
{
    return segment.has_value() ? "Ostravel segment " + juce::String(*segment) + ".mid" : "Ostravel song.mid";
}

juce::MemoryBlock Instrument::grooveAsMidi(std::optional<int> segment, std::optional<double> bpm) const
{
    // Copies into room made before the lock: a restore on another thread may replace them.
    auto segments =
        writtenRoom<Segment>(segment.has_value() ? 1 : static_cast<size_t>(SongChain::maxEntries));
    {
        const OrderedLock lock(callbackLock, LockRank::callback);
        if (segment.has_value())
            segments.push_back(sequencer.segment(juce::jlimit(0, kHighestSegment, *segment)));
        else
            for (const int entry : sequencer.songChain())
                segments.push_back(sequencer.segment(entry));
    }

    const auto name = grooveFileName(segment).upToLastOccurrenceOf(".mid", false, false);
    // A tempo from the caller wins over the tempo parameter; the track name is the file name
    // without its ending, such as "Ostravel segment 3".
    return GrooveMidi::write(segments, swingPercent(refs.swing->load()),
                             bpm.value_or(static_cast<double>(refs.tempo->load())), name);
}

GrooveImportReport Instrument::importGrooveMidi(int segment, const juce::File& file)
{
    GrooveImportReport report;
    report.fileName = file.getFileName();
    const int index = juce::jlimit(0, kHighestSegment, segment);
    report.segment = index;

    // Read and converted while the audio thread plays on; only the new segment goes in under the lock.
    GrooveMidi::Groove groove;
    // Checked before reading, so a file over the limit is refused without being loaded; one of
    // exactly the limit is still read.
    if (file.getSize() > static_cast<juce::int64>(GrooveMidi::largestFile))
    {
        groove.outcome = GrooveMidi::Groove::Outcome::tooLarge;
    }
    else
    {
        juce::MemoryBlock bytes;
        // A failed read leaves the report's kind at its initial value and the segment untouched.
        if (!readFileUpTo(file, GrooveMidi::largestFile, bytes))
            return report;
        groove = GrooveMidi::read(bytes.getData(), bytes.getSize(), swingPercent(refs.swing->load()));
    }
    // Set ahead of the refusal check, so a refused file's report carries it too; bars and notes
    // are filled in only after an import.
    report.dropped = groove.dropped;
    if (groove.outcome != GrooveMidi::Groove::Outcome::read)
    {
        report.kind = GrooveImportReport::Kind::refused;
        report.refusal = groove.outcome;
        return report;
    }

    edit(
        "MIDI import into segment " + juce::String(index), EditParts::segment(index),
        [&]
        {
            sequencer.replaceSegment(index, groove.segment);
            return true;
        },
        [] {});
    report.kind = GrooveImportReport::Kind::imported;
    report.bars = groove.segment.bars;
    report.notes = groove.notes;
    report.ignored = groove.ignored;
    report.fileBars = groove.fileBars;
    return report;
}
} // namespace ostravel
