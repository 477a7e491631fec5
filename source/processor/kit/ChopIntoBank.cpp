#include <algorithm>
#include <utility>
#include <vector>

#include "memory/AubioLibrary.h"
#include "memory/AudioFileExcerpt.h"
#include "memory/ChopOnsets.h"
#include "memory/MemoryFormat.h"
#include "memory/MemoryLayout.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/parameters/PlayRegionGestures.h"
#include "processor/sequences/Sequences.h"

namespace ostravel
{
namespace
{
// Where each of up to eight slices begins and where the last one ends, in frames.
struct SlicePlan
{
    std::vector<int64_t> starts;
    int64_t end = 0;
};

// A slice cut farther than this from the step it plays on lies between steps.
constexpr double kOffItsStepMs = 4.0;
// How much of the recording before a slice its conversion filters first: the anti-alias filter
// forgets what it heard within a fraction of a millisecond.
constexpr double kFilterLeadSeconds = 0.01;

SlicePlan equalSlices(int64_t length)
{
    SlicePlan plan;
    for (int k = 0; k < kPadsPerBank; ++k)
        plan.starts.push_back(length * k / kPadsPerBank);
    plan.end = length;
    return plan;
}

// A slice runs from its onset to the next; the eighth ends at a ninth onset if there is one.
SlicePlan onsetSlices(const std::vector<int64_t>& onsets, int64_t length)
{
    SlicePlan plan;
    const auto count = std::min(onsets.size(), static_cast<size_t>(kPadsPerBank));
    plan.starts.assign(onsets.begin(), onsets.begin() + static_cast<std::ptrdiff_t>(count));
    plan.end = onsets.size() > count ? onsets[count] : length;
    return plan;
}

// The slices' starts moved to the same distance before the steps they play on. Each slice is cut a
// little before its hit and plays on its step, but the detector cuts them from 0.3 to 2.7 ms
// before their hits, so a slice cut further before its hit than the one before it starts after
// that one has ended: the gap breaks the ring sounding under both and clicks a few milliseconds
// before the hit (a GMRockKit snare after a kick was heard 5.7 ms early). Cut at one distance
// before their steps, the slices play the recording back without a seam. That distance is the
// farthest any slice was cut before its step, so that none loses the start of its attack; a
// slice that starts before the recording does (one on the recording's first sample) starts with
// silence. A slice cut farther than kOffItsStepMs from its step (a stroke between steps), or on
// the step of another, keeps its start.
std::vector<int64_t> startsOnSteps(const std::vector<int64_t>& starts, const ChopPattern& pattern,
                                   double framesPerSecond)
{
    const auto count = starts.size();
    const auto offStep = static_cast<int64_t>(kOffItsStepMs / 1000.0 * framesPerSecond);
    std::vector<int64_t> before(count); // how far each slice was cut before its step
    std::vector<bool> onStep(count, false);
    int64_t lead = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const auto step = pattern.steps[k];
        before[k] = std::llround(secondsOfStep(pattern, step) * framesPerSecond) - starts[k];
        const bool shared =
            (k > 0 && pattern.steps[k - 1] == step) || (k + 1 < count && pattern.steps[k + 1] == step);
        onStep[k] = !shared && std::abs(before[k]) <= offStep;
        if (onStep[k])
            lead = std::max(lead, before[k]);
    }
    std::vector<int64_t> moved(starts);
    for (size_t k = 0; k < count; ++k)
        if (onStep[k])
        {
            const auto start = starts[k] + before[k] - lead;
            if (k == 0 || start > moved[k - 1])
                moved[k] = start;
        }
    return moved;
}

bool isSilent(const std::vector<float>& mono)
{
    return std::all_of(mono.begin(), mono.end(), [](float value) { return value == 0.0f; });
}
} // namespace

ChopOutcome Kit::chopIntoBank(int bank, const juce::File& file, bool equal)
{
    return chopIntoBank(bank, segmentChosenForEditing(), file, equal);
}

ChopOutcome Kit::chopIntoBank(int bank, int segment, const juce::File& file, bool equal)
{
    ChopOutcome report;
    report.fileName = file.getFileName();
    if (bank < 0 || bank >= kBankCount)
    {
        return report;
    }
    // aubio is opened here, on the first chop by onsets, and asked before the file is read.
    if (!equal && aubioLibrary() == nullptr)
    {
        report.kind = ChopOutcome::Kind::detectorMissing;
        return report;
    }

    // Reading, finding the onsets and converting run while the audio thread keeps playing. The
    // whole memory's worth of time is read: more could never be stored.
    const auto speed = static_cast<double>(parameters.refs().speed->load());
    const auto excerpt = readAudioFileExcerpt(file, speed, kZoneCount);
    if (excerpt.outcome == AudioFileExcerpt::Outcome::unreadable)
    {
        report.kind = ChopOutcome::Kind::unreadable;
        return report;
    }
    if (excerpt.outcome == AudioFileExcerpt::Outcome::decoderMissing)
    {
        report.kind = ChopOutcome::Kind::decoderMissing;
        return report;
    }
    if (excerpt.outcome == AudioFileExcerpt::Outcome::empty)
    {
        report.kind = ChopOutcome::Kind::empty;
        return report;
    }
    if (isSilent(excerpt.mono))
    {
        report.kind = ChopOutcome::Kind::silent;
        return report;
    }

    const auto length = static_cast<int64_t>(excerpt.mono.size());
    const auto plan =
        equal ? equalSlices(length) : onsetSlices(findOnsets(excerpt.mono, excerpt.sampleRate), length);
    if (plan.starts.empty())
    {
        report.kind = ChopOutcome::Kind::noOnset;
        return report;
    }
    report.sliceStarts = plan.starts;
    report.fileRate = excerpt.sampleRate;

    const float gain = juce::Decibels::decibelsToGain(parameters.refs().input->load());
    const auto name = file.getFileNameWithoutExtension();
    std::vector<double> startsPlayed; // seconds into the recording as the pads play it back
    for (const auto start : plan.starts)
        startsPlayed.push_back(static_cast<double>(start) / (excerpt.sampleRate * speed));
    // The slices play back at the import speed; the tempo comes from their spacing, checked
    // against the recording's length.
    const double lengthPlayed = static_cast<double>(length) / (excerpt.sampleRate * speed);
    // Its steps are placed with the swing choice nearest the hits' own, which the kit then plays.
    report.swingBefore = swingFraction(parameters.refs().swing->load());
    report.pattern =
        planChopFromHits(startsPlayed, lengthPlayed,
                         std::vector<double>(swingTable.begin(), swingTable.end()), report.swingBefore);
    // Equal slices stay equal.
    const auto starts = report.pattern && !equal
                            ? startsOnSteps(plan.starts, *report.pattern, excerpt.sampleRate * speed)
                            : plan.starts;
    for (size_t k = 0; k < starts.size(); ++k)
        report.sliceStarts[k] = std::max<int64_t>(starts[k], 0);

    std::vector<int> slots;
    std::vector<std::vector<int16_t>> slices;
    std::vector<juce::String> names;
    for (size_t k = 0; k < starts.size(); ++k)
    {
        const auto start = starts[k];
        const auto end = k + 1 < starts.size() ? starts[k + 1] : plan.end;
        slots.push_back(bank * kPadsPerBank + static_cast<int>(k));
        if (start < 0)
        {
            // A slice that starts before the recording does starts with that much silence.
            std::vector<float> source(static_cast<size_t>(-start), 0.0f);
            source.insert(source.end(), excerpt.mono.begin(), excerpt.mono.begin() + end);
            slices.push_back(convertToMemory(source, excerpt.sampleRate, speed, static_cast<double>(gain)));
        }
        else
        {
            // Converted on from what sounds before it, so that it meets the slice before without
            // a click.
            const auto lead = std::min(start, static_cast<int64_t>(kFilterLeadSeconds * excerpt.sampleRate));
            slices.push_back(convertToMemory(excerpt.mono.data() + start, static_cast<size_t>(end - start),
                                             static_cast<size_t>(lead), excerpt.sampleRate, speed,
                                             static_cast<double>(gain)));
        }
        names.push_back(name + " " + juce::String(k + 1));
    }

    // One edit: the pads, the segment, the tempo and the swing, before and after.
    report.segment = juce::jlimit(0, kHighestSegment, segment);
    segment = report.segment;
    EditParts parts;
    parts.pads = slots;
    parts.segments.push_back(segment);
    parts.parameters.push_back(ParameterIds::tempo);
    parts.parameters.push_back(ParameterIds::swing);
    auto& sequencer = sequences.sequencer();
    const bool stored = edit(
        "chop " + file.getFileName(), parts,
        [&]
        {
            if (!kit.storeAll(slots, slices, names))
                return false;
            if (report.pattern)
            {
                // The segment now plays only the break: every other hit in it goes, in this edit.
                Segment contents = sequencer.segment(segment);
                report.clearedHits = static_cast<int>(std::count_if(
                    contents.cells.begin(), contents.cells.end(), [](auto cell) { return cell != 0; }));
                contents.cells.fill(0);
                for (size_t k = 0; k < slots.size(); ++k)
                    contents.cell(slots[k], report.pattern->steps[k]) = 127;
                contents.bars = report.pattern->bars;
                sequencer.replaceSegment(segment, contents);
            }
            return true;
        },
        [&]
        {
            for (const int slot : slots)
                resetPlayRegion(parameters, slot);
            if (report.pattern)
            {
                parameters.setWithGesture(ParameterIds::tempo, static_cast<float>(report.pattern->tempo));
                const auto choice = std::find(swingTable.begin(), swingTable.end(), report.pattern->swing);
                parameters.setWithGesture(ParameterIds::swing,
                                          static_cast<float>(choice - swingTable.begin()));
            }
        });
    // `slices` now hold the slots' previous buffers; they are released on return.
    report.kind = stored ? ChopOutcome::Kind::chopped : ChopOutcome::Kind::noRoom;
    return report;
}
} // namespace ostravel
