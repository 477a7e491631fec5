#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/SampleSlot.h"
#include "persistence/StateReader.h"
#include "processor/history/EditStep.h"
#include "sequencer/Segment.h"

namespace ostravel
{
class ParameterStore;
struct InstrumentLocks;

// What the edit history copies, compares and puts back, offered by the parts that own it. The
// history holds the locks (InstrumentLocks) in their order and calls these at the points its
// transaction describes; each says which locks its caller holds.

// The kit's pads (Kit).
class EditablePads
{
public:
    virtual ~EditablePads() = default;
    // The pad's start, end and loop as normalised values (no lock).
    virtual std::array<float, 3> playRegion(int slot) const = 0;
    // With `stateOrder` held, outside the callback lock: no other thread changes a slot then,
    // and the audio thread only reads it. Copies into room made before (no allocation).
    virtual void copySlotInto(int slot, SampleSlot& room) const = 0;
    virtual bool slotHolds(int slot, const SampleSlot& expected) const = 0;
    // Under the callback lock: the slot emptied (its samples handed back), and a slot installed
    // with the samples handed in (the previous buffer comes back in `samples`).
    virtual std::vector<int16_t> emptySlot(int slot) = 0;
    virtual void installSlot(int slot, std::vector<int16_t>& samples, const juce::String& name, int zone) = 0;
    // Under the callback lock: the kit's name (the text shared, no copy), and the name swapped
    // for `name` (the previous one comes back in it).
    virtual juce::String kitNameAsIs() const = 0;
    virtual void swapKitName(juce::String& name) = 0;
    // After the lock: the play region moved back, each parameter that differs as a gesture.
    virtual void restorePlayRegion(int slot, const std::array<float, 3>& normalised) = 0;
};

// The sequencer's segments, song chain and REC passes (Sequences). All under the callback lock.
class EditableSequences
{
public:
    virtual ~EditableSequences() = default;
    virtual const Segment& segmentAsIs(int index) const noexcept = 0;
    virtual const std::vector<int>& songChainAsIs() const noexcept = 0;
    virtual void putSegment(int index, const Segment& contents) noexcept = 0;
    // The previous chain comes back in `chain`.
    virtual void putSongChain(std::vector<int>& chain) noexcept = 0;
    // Whether a REC pass has recorded hits not yet taken (any thread, lock-free), and whether
    // it is still running.
    virtual bool recordedPassPending() const noexcept = 0;
    virtual bool recordPassOpen() const noexcept = 0;
    // Every segment the pass changed, before and now, added to `changes` (room made before the
    // lock); the pass is then forgotten.
    virtual void takeRecordedPass(std::vector<SegmentChange>& changes) noexcept = 0;
};

// The whole state as a document (StateFiles), for OPEN KIT's steps and the host's restore.
class EditableState
{
public:
    virtual ~EditableState() = default;
    virtual void saveState(juce::MemoryBlock& destination) const = 0;
    // Installs a checked document; false when it was refused and nothing changed.
    virtual bool installState(const void* data, size_t sizeInBytes) = 0;
    // Installs a state already read (a document that passed the reader's checks); the previous
    // kit and segments come back in `state`, to be released after the locks.
    virtual void installRestoredState(RestoredState& state) = 0;
};

// Everything one instrument's edits change, and the locks they are made under.
struct EditTarget
{
    EditablePads& pads;
    EditableSequences& sequences;
    ParameterStore& parameters;
    EditableState& state;
    InstrumentLocks& locks;
};
} // namespace ostravel
