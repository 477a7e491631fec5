#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "processor/GrooveImportOutcome.h"
#include "processor/history/EditParts.h"
#include "processor/history/EditTarget.h"
#include "sequencer/BarCopy.h"
#include "sequencer/Segment.h"
#include "sequencer/Sequencer.h"

namespace ostravel
{
class Edits;
class ParameterStore;
class BlockRenderer;
class SampleKit;
struct InstrumentLocks;

// The sequences: the sequencer (segments, song chain, step clock, transport switches) with the
// commands that edit it: steps, CLEAR SEG, bars, the pattern tools, the song chain, a MIDI file
// read into a segment. Each edit is one edit of the history. A new instrument has the demo rhythm in
// segment 0.
//
// It offers the edit history its segments, chain and REC passes (EditableSequences).
//
// Threads: the commands and copies on any thread but the audio thread; the switches and the
// step lock-free on any thread; `sequencer` is the audio renderer's and the chop's access, with
// the callback lock held.
class Sequences final : public EditableSequences
{
public:
    // `renderer` is only kept: it is made after the sequences.
    Sequences(ParameterStore& parameters, InstrumentLocks& locks, Edits& edits, SampleKit& kit,
              BlockRenderer& renderer);

    // Each edits the segment the "pattern" parameter names right now.
    void toggleStep(int slot, int step);
    void clearSegment();
    void setSegmentBars(int bars);
    // The same edits of a segment named by the caller: the one a view showed when it was clicked.
    void toggleStep(int segment, int slot, int step);
    void clearSegment(int segment);
    void setSegmentBars(int segment, int bars);
    // One cell set outright, each one edit: velocity 1..127 with its detail, or 0 to clear the
    // cell and its detail. Values out of range are brought into it.
    void setStep(int segment, int slot, int step, int velocity, const StepDetail& detail);
    // The segment's humanize (milliseconds 0..20, percent 0..50) and its seed, each one edit.
    void setHumanize(int segment, int milliseconds, int percent);
    void setSeed(int segment, int seed);
    // The pattern tools, each one edit of `segment` (PadRowEdits, SegmentDoubling, BarCopy):
    // `contents` (a copied segment, every cell and the bar count) put in its place;
    void pasteSegment(int segment, const Segment& contents);
    // the segment copied into the first empty segment after it, which it returns (none when no
    // later segment is empty, and then nothing changes);
    std::optional<int> duplicateSegment(int segment);
    // made twice as long, its bars repeated (false for three or four bars: nothing changes);
    bool doubleSegment(int segment);
    // a copied bar put over bar `bar` (0..3);
    void pasteBar(int segment, int bar, const BarCopy& copy);
    // one pad's row over the steps that play: cleared, shifted a step (direction 1 later, -1
    // earlier) with wrap-around, or filled with the Euclidean rhythm of `hits` over `steps`
    // turned `rotation` steps later, repeated across the segment at the row's velocity.
    void clearRow(int segment, int slot);
    void shiftRow(int segment, int slot, int direction);
    void fillRowEuclidean(int segment, int slot, int hits, int steps, int rotation);
    // The hit of `slot` on `step` of `segment` given the velocity `value` (1..127), whether or not
    // the cell held one: one edit.
    void setStepVelocity(int segment, int slot, int step, int value);
    // Every voice and the transport stopped, and every note sent to the host ended.
    void allStop();
    void parseSongChain(const juce::String& text);
    juce::String songChainText() const;
    // Changes whenever the song chain is replaced (typed, restored, opened with a kit).
    std::uint32_t songChainVersion() const noexcept { return owned.songChainVersion(); }
    Segment copySegment(int segment) const;
    std::vector<int> copySongChain() const;
    // One segment, or (none) the song chain's segments end to end.
    std::vector<Segment> copyGroove(std::optional<int> segment) const;
    // The segment the "pattern" parameter names right now.
    int segmentChosenForEditing() const noexcept;
    // What the panel hands out as a groove: the song chain while SONG is on (none), else the
    // segment chosen for editing.
    std::optional<int> grooveChosenForExport() const noexcept;
    // Reads a MIDI file (type 0 or 1) into `segment`: its cells and bar count become the file's
    // groove, with the current swing undone. One edit; a refused file changes nothing.
    GrooveImportOutcome importGrooveMidi(int segment, const juce::File& file);

    void toggleRun() noexcept { owned.toggleRun(); }
    void toggleStepRecord() { owned.toggleStepRecord(); }
    void setRunRequested(bool on) noexcept { owned.setRunRequested(on); }
    void setStepRecord(bool on) { owned.setStepRecord(on); }
    bool runRequested() const noexcept { return owned.runRequested(); }
    bool stepRecordOn() const noexcept { return owned.stepRecordOn(); }
    int currentStep() const noexcept { return owned.currentStep(); }

    Sequencer& sequencer() noexcept { return owned; }
    const Sequencer& sequencer() const noexcept { return owned; }

private:
    // EditableSequences
    const Segment& segmentAsIs(int index) const noexcept override;
    const std::vector<int>& songChainAsIs() const noexcept override;
    void putSegment(int index, const Segment& contents) noexcept override;
    void putSongChain(std::vector<int>& chain) noexcept override;
    bool recordedPassPending() const noexcept override;
    bool recordPassOpen() const noexcept override;
    void takeRecordedPass(std::vector<SegmentChange>& changes) noexcept override;

    // One edit of `segment`: `change` applied to a copy of it, under the lock, and the copy put in
    // its place when `change` says it changed something.
    bool editSegment(const juce::String& label, int segment, const std::function<bool(Segment&)>& change);
    bool edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
              const std::function<void()>& announce);

    ParameterStore& parameters;
    InstrumentLocks& locks;
    Edits& edits;
    SampleKit& kit;
    BlockRenderer& renderer;
    Sequencer owned;
};
} // namespace ostravel
