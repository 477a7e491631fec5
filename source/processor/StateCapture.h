#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/SampleKit.h"
#include "persistence/StateSnapshot.h"
#include "sequencer/Sequencer.h"

namespace ostravel
{
// What a save copies of the kit, in three steps so that the one under the callback lock only
// copies: the slots' samples, names and zones, the segments, the chain, bank and selection; the
// parameter tree is the caller's to add.
// - Made before the lock: the snapshot and room for every sample the memory can hold, each page
//   written once, so that the copy under the lock neither allocates nor takes a page fault
//   (either can wait on another thread: the allocator's locks, the process's memory map).
// - `copy`, with the callback lock held: one consistent moment, plain copies into that room.
// - `take`, after the lock: the samples in document byte order and the chain as text.
class StateCapture
{
public:
    StateCapture();

    // Callback lock held. Allocates and frees nothing. False when the kit holds more than the
    // room made for it (the zones never allow that); `makeRoom` then makes enough for another try.
    bool copy(const SampleKit& kit, const Sequencer& sequencer, int bank, int selectedPad) noexcept;
    void makeRoom();

    // After a successful copy.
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
