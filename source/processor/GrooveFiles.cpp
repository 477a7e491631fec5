#include <vector>

#include "memory/WrittenRoom.h"
#include "persistence/WholeFile.h"
#include "processor/Quarnel.h"
#include "processor/formats/GrooveMidi.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
namespace
{
juce::String counted(int count, const char* one, const char* many)
{
    return juce::String(count) + " " + (count == 1 ? one : many);
}

juce::String refusal(const GrooveMidi::Groove& groove, const juce::String& name)
{
    using Outcome = GrooveMidi::Groove::Outcome;
    switch (groove.outcome)
    {
        case Outcome::notMidi:
            return name + " is not a MIDI file.";
        case Outcome::truncated:
            return name + " is cut short: the MIDI file is incomplete.";
        case Outcome::damaged:
            return name + " is a damaged MIDI file.";
        case Outcome::tooLarge:
            return name + " is larger than 1 MB: too large for a groove.";
        case Outcome::typeTwo:
            return name + " is a type 2 MIDI file: only types 0 and 1 hold one groove.";
        case Outcome::framesTimed:
            return name + " counts time in SMPTE frames, not beats: it has no steps.";
        case Outcome::noPadNotes:
            if (groove.dropped > 0)
                return name + " has no note within its first four bars.";
            return name + " has no note from 36 to 67 (pads A1 to D8).";
        case Outcome::read:
            break;
    }
    return {};
}
} // namespace

std::optional<int> Quarnel::grooveChosenForExport() const noexcept
{
    if (isOn(refs.song))
        return std::nullopt;
    return segmentChosenForEditing();
}

juce::String Quarnel::grooveFileName(std::optional<int> segment)
{
    return segment.has_value() ? "Ostravel segment " + juce::String(*segment) + ".mid" : "Ostravel song.mid";
}

juce::MemoryBlock Quarnel::grooveAsMidi(std::optional<int> segment, std::optional<double> bpm) const
{
    // Copies into room made before the lock: a restore on another thread may replace them.
    auto segments =
        writtenRoom<Segment>(segment.has_value() ? 1 : static_cast<size_t>(SongChain::maxEntries));
    {
        const OrderedLock lock(getCallbackLock(), LockRank::callback);
        if (segment.has_value())
            segments.push_back(sequencer.segment(juce::jlimit(0, kHighestSegment, *segment)));
        else
            for (const int entry : sequencer.songChain())
                segments.push_back(sequencer.segment(entry));
    }

    const auto name = grooveFileName(segment).upToLastOccurrenceOf(".mid", false, false);
    return GrooveMidi::write(segments, swingPercent(refs.swing->load()),
                             bpm.value_or(static_cast<double>(refs.tempo->load())), name);
}

GrooveImportReport Quarnel::importGrooveMidi(int segment, const juce::File& file)
{
    GrooveImportReport report;
    const auto name = file.getFileName();
    const int index = juce::jlimit(0, kHighestSegment, segment);

    // Read and converted while the audio thread plays on; only the new segment goes in under the lock.
    GrooveMidi::Groove groove;
    if (file.getSize() > static_cast<juce::int64>(GrooveMidi::largestFile))
    {
        groove.outcome = GrooveMidi::Groove::Outcome::tooLarge;
    }
    else
    {
        juce::MemoryBlock bytes;
        if (!readFileUpTo(file, GrooveMidi::largestFile, bytes))
        {
            report.message = "Cannot read " + name + ".";
            return report;
        }
        groove = GrooveMidi::read(bytes.getData(), bytes.getSize(), swingPercent(refs.swing->load()));
    }
    if (groove.outcome != GrooveMidi::Groove::Outcome::read)
    {
        report.message = refusal(groove, name);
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
    report.imported = true;

    report.message = "Imported " + name + " into segment " + juce::String(index) + ": " +
                     counted(groove.segment.bars, "bar", "bars") + ", " +
                     counted(groove.notes, "note", "notes");
    if (groove.dropped > 0)
        report.message << "; " << counted(groove.dropped, "note", "notes") << " beyond four bars dropped";
    else if (groove.fileBars > kMaxBars)
        report.message << "; the file's " << groove.fileBars << " bars cut to four";
    if (groove.ignored > 0)
        report.message << "; " << counted(groove.ignored, "note", "notes") << " outside 36-67 ignored";
    report.message << ".";
    return report;
}
} // namespace ostravel
