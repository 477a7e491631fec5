#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/MemoryLayout.h"
#include "memory/SampleKit.h"
#include "persistence/StateSnapshot.h"
#include "sequencer/Sequencer.h"

namespace ostravel
{
// What a save copies of the kit, in steps so that the one under the callback lock only copies
// what the audio thread may write: the slots' samples, names and zones, the segments, the
// chain, bank and selection; the parameter tree is the caller's to add.
// - Made before the lock: the snapshot and room for the samples the kit is expected to hold and
//   for the segments that are not empty (what the last save copied), each page written once, so that the
//   copies neither allocate nor take a page fault (either can wait on another thread: the allocator's locks,
//   the process's memory map). The first save, or one after the kit grew, makes the room with the order held,
//   still outside the callback lock.
// - `copySlots`, with the order of kit changes held (`stateOrder`) but not the callback lock:
//   the slots change only under that order and the audio thread only reads them.
// - `copySequences`, with both held: the segments (the audio thread records into them) and the
//   chain, at one moment with the slots, since no kit change can come between.
// - `take`, after the lock: the samples in document byte order and the chain as text.
class StateCapture
{
public:
    // Room for every sample the memory can hold and every segment unless told to expect fewer.
    explicit StateCapture(size_t expectedSamples = static_cast<size_t>(kZoneCount) *
                                                   static_cast<size_t>(kZoneCapacity),
                          size_t expectedSegments = kSegmentCount);

    // Allocate and free nothing. False when the kit holds more than the room made for it (the
    // zones and the chain's limit never allow that); `makeRoom` then makes enough for another try.
    bool copySlots(const SampleKit& kit) noexcept;
    bool copySequences(const Sequencer& sequencer, int bank, int selectedPad) noexcept;
    void makeRoom();

    // After a successful copy: the samples copied, and the snapshot (which frees the samples'
    // room, the document still to be written).
    size_t samplesCopied() const noexcept { return samplesNeeded; }
    size_t segmentsCopied() const noexcept { return snapshot->segments.copiedCount(); }
    std::unique_ptr<StateSnapshot> take();

private:
    std::unique_ptr<StateSnapshot> snapshot;
    std::vector<int16_t> samples; // every slot's samples, one after the other
    std::array<size_t, kSlotCount> lengths{};
    std::vector<int> chain;
    size_t samplesNeeded = 0;
    size_t chainNeeded = 0;
};
} // namespace ostravel
