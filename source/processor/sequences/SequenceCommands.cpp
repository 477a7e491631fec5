/*
 * Turns commands on segments and the song chain into labelled edits. Most segment commands pass a
 * callback to editSegment, which runs it on a copy of the segment and writes the copy back only if
 * the callback returns true; edit hands the commit to Edits with the parts it touches. Slow work
 * such as parsing or making room happens before the lock. The copy methods take the callback lock
 * themselves, while the as-is, put and recorded-pass methods take none and leave locking to their
 * caller.
 */
#include "processor/sequences/Sequences.h"

#include "engine/PadName.h"
#include "memory/SampleKit.h"
#include "memory/WrittenRoom.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/audio/BlockRenderer.h"
#include "processor/history/Edits.h"
#include "processor/parameters/ChosenSegment.h"
#include "processor/parameters/ParameterStore.h"
#include "sequencer/EuclideanRhythm.h"
#include "sequencer/PadRowEdits.h"
#include "sequencer/SegmentDoubling.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
Sequences::Sequences(ParameterStore& parameterStore, InstrumentLocks& instrumentLocks, Edits& instrumentEdits,
                     SampleKit& sampleKit, BlockRenderer& blockRenderer)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , edits(instrumentEdits)
    , kit(sampleKit)
    , renderer(blockRenderer)
{
    // A new instrument plays the demo rhythm in segment 0.
    const OrderedLock lock(locks.callback, LockRank::callback);
    owned.resetWithDemo();
}

// `parts` names what the commit may change, and a commit returns false when it has changed
// nothing.
bool Sequences::edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
                     const std::function<void()>& announce)
{
    return edits.edit(label, parts, commit, announce);
}

int Sequences::segmentChosenForEditing() const noexcept
{
    return chosenSegment(parameters.refs());
}

// The overloads without a segment look up the chosen one once and pass it on, so the label and the
// change refer to the same segment even if the choice moves meanwhile.
void Sequences::toggleStep(int slot, int step)
{
    toggleStep(segmentChosenForEditing(), slot, step);
}

void Sequences::clearSegment()
{
    clearSegment(segmentChosenForEditing());
}

void Sequences::setSegmentBars(int bars)
{
    setSegmentBars(segmentChosenForEditing(), bars);
}

void Sequences::toggleStep(int segment, int slot, int step)
{
    // The slot is clamped for the label only, so that padName gets a pad that exists; the commit
    // passes on the arguments as given.
    edit(
        "step " + padName(juce::jlimit(0, kSlotCount - 1, slot)), EditParts::segment(segment),
        [&]
        {
            owned.toggleStep(segment, slot, step);
            return true;
        },
        [] {});
}

void Sequences::clearSegment(int segment)
{
    edit(
        "clear segment " + juce::String(juce::jlimit(0, kHighestSegment, segment)),
        EditParts::segment(segment),
        [&]
        {
            owned.clearSegment(segment);
            return true;
        },
        [] {});
}

void Sequences::setSegmentBars(int segment, int bars)
{
    edit(
        "bars of segment " + juce::String(juce::jlimit(0, kHighestSegment, segment)),
        EditParts::segment(segment),
        [&]
        {
            owned.setSegmentBars(segment, bars);
            return true;
        },
        [] {});
}

bool Sequences::editSegment(const juce::String& label, int segment,
                            const std::function<bool(Segment&)>& change)
{
    // Clamped once up front, so the declared parts, the read and the write all use the same index:
    // -1 edits segment 0.
    segment = juce::jlimit(0, kHighestSegment, segment);
    return edit(
        label, EditParts::segment(segment),
        [&]
        {
            // On the stack: the lock is held, nothing is allocated.
            Segment contents = owned.segment(segment);
            // On false the altered copy is simply dropped and the stored segment stays as it was,
            // so a callback may decide late that there is nothing to do.
            if (!change(contents))
                return false;
            owned.replaceSegment(segment, contents);
            return true;
        },
        [] {});
}

namespace
{
juce::String segmentWords(int segment)
{
    return "segment " + juce::String(juce::jlimit(0, kHighestSegment, segment));
}

juce::String rowWords(int segment, int slot)
{
    return "row " + padName(juce::jlimit(0, kSlotCount - 1, slot)) + " of " + segmentWords(segment);
}

// Row and step commands refuse a bad slot instead of clamping it, so a wrong number never changes
// the first or last pad by accident.
bool validSlot(int slot)
{
    return slot >= 0 && slot < kSlotCount;
}
} // namespace

// The step is checked against the most a segment can hold, not against its current bars, so steps
// beyond the playing length can be set too. A velocity of 200 is stored as 127, and 0 silences the
// step.
void Sequences::setStep(int segment, int slot, int step, int velocity, const StepDetail& detail)
{
    if (!validSlot(slot) || step < 0 || step >= Segment::maxSteps)
        return;
    editSegment(
        "step " + padName(slot) + " of " + segmentWords(segment), segment,
        [&](Segment& target)
        {
            const int value = juce::jlimit(0, 127, velocity);
            target.cell(slot, step) = static_cast<uint8_t>(value);
            auto& cellDetail = target.detail(slot, step);
            // Reset before the velocity is looked at, so a silenced step keeps no chance, repeats
            // or nudge. setStepVelocity leaves the detail alone, so if it wakes the step later,
            // the step starts from the defaults.
            cellDetail = {};
            if (value != 0)
            {
                // juce::jlimit takes one type for all three arguments, so the small stored types
                // are widened to int and narrowed again after the clamp.
                cellDetail.chance = static_cast<uint8_t>(juce::jlimit(
                    StepDetail::lowestChance, StepDetail::highestChance, static_cast<int>(detail.chance)));
                cellDetail.repeats = static_cast<uint8_t>(juce::jlimit(
                    StepDetail::fewestRepeats, StepDetail::mostRepeats, static_cast<int>(detail.repeats)));
                cellDetail.nudge = static_cast<int8_t>(juce::jlimit(
                    -StepDetail::largestNudge, StepDetail::largestNudge, static_cast<int>(detail.nudge)));
            }
            return true;
        });
}

// Changes the two amounts and leaves the seed; setSeed does the reverse.
void Sequences::setHumanize(int segment, int milliseconds, int percent)
{
    editSegment("humanize of " + segmentWords(segment), segment,
                [&](Segment& target)
                {
                    target.humanize.milliseconds =
                        juce::jlimit(0, SegmentHumanize::mostMilliseconds, milliseconds);
                    target.humanize.percent = juce::jlimit(0, SegmentHumanize::mostPercent, percent);
                    return true;
                });
}

void Sequences::setSeed(int segment, int seed)
{
    editSegment("seed of " + segmentWords(segment), segment,
                [&](Segment& target)
                {
                    target.humanize.seed = juce::jlimit(0, SegmentHumanize::highestSeed, seed);
                    return true;
                });
}

void Sequences::pasteSegment(int segment, const Segment& contents)
{
    editSegment("paste into " + segmentWords(segment), segment,
                [&](Segment& target)
                {
                    target = contents;
                    // Only the bar count is brought into range, so a copy with 0 bars becomes one
                    // bar long; everything else is taken over as it comes.
                    target.bars = juce::jlimit(1, kMaxBars, target.bars);
                    return true;
                });
}

// Copies a segment into the first empty one after it, without wrapping round: from segment 2, with
// 3 in use and 4 empty, the copy goes to 4. Returns none when nothing after it is empty, or when
// the edit did not go through.
std::optional<int> Sequences::duplicateSegment(int segment)
{
    segment = juce::jlimit(0, kHighestSegment, segment);
    // Taken before the search, so a change made to the source after this point is not part of the
    // duplicate.
    const auto contents = copySegment(segment);
    std::optional<int> target;
    // Each copySegment call takes and releases the lock, so the search never holds it for long;
    // the price is that the result must be checked again inside the edit.
    for (int index = segment + 1; index < kSegmentCount && !target.has_value(); ++index)
        if (copySegment(index) == Segment{})
            target = index;
    if (!target.has_value())
        return std::nullopt;
    const int into = *target;
    const bool done = editSegment("duplicate " + segmentWords(segment) + " to " + juce::String(into), into,
                                  [&](Segment& empty)
                                  {
                                      // Another thread may have filled it meanwhile: then nothing.
                                      if (!(empty == Segment{}))
                                          return false;
                                      empty = contents;
                                      return true;
                                  });
    return done ? target : std::nullopt;
}

bool Sequences::doubleSegment(int segment)
{
    // The qualified name is needed because the member function hides the free one. Its result goes
    // straight to editSegment, so a false there leaves the segment unchanged.
    return editSegment("double " + segmentWords(segment), segment,
                       [](Segment& contents) { return ostravel::doubleSegment(contents); });
}

void Sequences::pasteBar(int segment, int bar, const BarCopy& copy)
{
    // Bars count from 0 in the code and from 1 in the label: bar 0 is shown as bar 1.
    editSegment("paste bar " + juce::String(juce::jlimit(0, kMaxBars - 1, bar) + 1) + " of " +
                    segmentWords(segment),
                segment,
                [&](Segment& contents)
                {
                    ostravel::pasteBar(contents, bar, copy);
                    return true;
                });
}

void Sequences::clearRow(int segment, int slot)
{
    if (!validSlot(slot))
        return;
    editSegment("clear " + rowWords(segment, slot), segment,
                [&](Segment& contents)
                {
                    PadRowEdits::clear(contents, slot);
                    return true;
                });
}

void Sequences::shiftRow(int segment, int slot, int direction)
{
    // A direction of 0 returns here, before any edit is made.
    if (!validSlot(slot) || direction == 0)
        return;
    editSegment("shift " + rowWords(segment, slot), segment,
                [&](Segment& contents)
                {
                    PadRowEdits::shift(contents, slot, direction);
                    return true;
                });
}

void Sequences::setStepVelocity(int segment, int slot, int step, int value)
{
    if (!validSlot(slot) || step < 0 || step >= Segment::maxSteps)
        return;
    // The lowest value is 1, so this command cannot silence a step: a request for 0 stores 1.
    // Silencing goes through setStep or toggleStep.
    const auto velocity = static_cast<uint8_t>(juce::jlimit(1, 127, value));
    editSegment("velocity of step " + padName(slot) + " " + juce::String(step + 1) + " of " +
                    segmentWords(segment),
                segment,
                [&](Segment& contents)
                {
                    // Sending the velocity the step already has changes nothing, so repeats of one
                    // value are turned away here.
                    if (contents.cell(slot, step) == velocity)
                        return false;
                    contents.cell(slot, step) = velocity;
                    return true;
                });
}

void Sequences::fillRowEuclidean(int segment, int slot, int hits, int steps, int rotation)
{
    if (!validSlot(slot) || steps < 1)
        return;
    // Made before the edit: the lock is held only while the row is written.
    const auto rhythm = euclideanRhythm(hits, steps, rotation);
    editSegment("fill " + rowWords(segment, slot), segment,
                [&](Segment& contents)
                {
                    PadRowEdits::fill(contents, slot, rhythm);
                    return true;
                });
}

// Does not go through edit, as no segment or chain changes. The voices, the transport and the
// sounding notes are stopped under one hold of the lock, so nobody else who takes it finds the
// voices silent but the transport still running.
void Sequences::allStop()
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    kit.engine().stopAllVoices();
    owned.stopTransport();
    renderer.endSoundingNotes();
}

void Sequences::parseSongChain(const juce::String& text)
{
    // Parsed without the lock; the audio thread only ever sees a complete list.
    auto chain = SongChain::parse(text);
    edit(
        "song chain", EditParts::chain(),
        [&]
        {
            // Swapped, not copied, so the lock is held for a pointer exchange whatever the length
            // of the chain.
            owned.swapSongChain(chain);
            return true;
        },
        [] {});
    // `chain` now holds the previous list and is freed here, after the lock is released.
}

std::vector<int> Sequences::copySongChain() const
{
    // A restore on another thread may replace the chain: copy it under the lock into room made
    // before it.
    auto chain = writtenRoom<int>(SongChain::maxEntries);
    const OrderedLock lock(locks.callback, LockRank::callback);
    const auto& current = owned.songChain();
    chain.assign(current.begin(), current.end());
    return chain;
}

// The lock is already released when the text is built, since copySongChain returns its own copy.
juce::String Sequences::songChainText() const
{
    return SongChain::format(copySongChain());
}

// The copy is made before the lock is released, so the caller gets one consistent segment. The
// index is passed on unclamped, unlike in copyGroove.
Segment Sequences::copySegment(int segment) const
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    return owned.segment(segment);
}
// With a segment given the result holds just that one; without, it holds one copy per chain entry
// in playing order, repeats included, so a chain of 0, 0, 1 gives three segments.
std::vector<Segment> Sequences::copyGroove(std::optional<int> segment) const
{
    // Copies into room made before the lock: a restore on another thread may replace them.
    auto segments =
        writtenRoom<Segment>(segment.has_value() ? 1 : static_cast<size_t>(SongChain::maxEntries));
    const OrderedLock lock(locks.callback, LockRank::callback);
    if (segment.has_value())
        segments.push_back(owned.segment(juce::jlimit(0, kHighestSegment, *segment)));
    else
        for (const int entry : owned.songChain())
            segments.push_back(owned.segment(entry));
    return segments;
}

// The reference points into the live data and shows later changes; a caller that needs the
// contents beyond its own lock should use copySegment.
const Segment& Sequences::segmentAsIs(int index) const noexcept
{
    return owned.segment(index);
}

const std::vector<int>& Sequences::songChainAsIs() const noexcept
{
    return owned.songChain();
}

// Writes directly, without edit, so no label is given and no commit is run.
void Sequences::putSegment(int index, const Segment& contents) noexcept
{
    owned.replaceSegment(index, contents);
}

// After the call the caller's vector holds the previous chain, so freeing it is up to the caller.
void Sequences::putSongChain(std::vector<int>& chain) noexcept
{
    owned.swapSongChain(chain);
}

bool Sequences::recordedPassPending() const noexcept
{
    return owned.recordedPassPending();
}

bool Sequences::recordPassOpen() const noexcept
{
    return owned.recordPassOpen();
}

// Appends to `changes` without clearing it, and skips segments the pass left as they were. The
// vector should arrive with enough room: growing it would allocate, and a failed allocation inside
// a noexcept method ends the program.
void Sequences::takeRecordedPass(std::vector<SegmentChange>& changes) noexcept
{
    owned.takeRecordedPass(
        [&changes](int index, const Segment& before, const Segment& now)
        {
            if (before != now)
                changes.push_back({index, before, now});
        });
}
} // namespace ostravel
