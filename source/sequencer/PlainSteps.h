#pragma once

#include <array>
#include <cstdint>

#include "sequencer/Segment.h"

namespace ostravel
{
// Which steps of the segments a block plays hold nothing but plain hits (every cell of the
// step empty or with its detail at the defaults), each step looked at once and remembered.
// The clock looks at a step on every sample its window is near it; in a plain segment a step
// of plain hits does nothing on any sample but the one its hits fall on, and this lets the
// clock see so without reading the step's cells again.
//
// What it remembers holds only while the segments stay as they are: its owner forgets it
// whenever a cell may have changed (at every block, and at every hit recorded within one).
class PlainSteps
{
public:
    void forget() noexcept
    {
        for (auto& entry : entries)
            entry = Entry{};
    }

    bool onlyPlainHits(const Segment& segment, int step) noexcept
    {
        auto& entry = entryFor(segment);
        learn(entry, segment, step);
        return (entry.plain & stepBit(step)) != 0;
    }

    // Whether the steps [from, to) all hold nothing but plain hits.
    bool onlyPlainHits(const Segment& segment, int from, int to) noexcept
    {
        if (from >= to)
            return true;
        auto& entry = entryFor(segment);
        const auto mask = stepBits(to) & ~stepBits(from);
        if ((entry.known & mask) == mask)
            return (entry.plain & mask) == mask;
        for (int step = from; step < to; ++step)
        {
            learn(entry, segment, step);
            if ((entry.plain & stepBit(step)) == 0)
                return false;
        }
        return true;
    }

private:
    static_assert(Segment::maxSteps <= 64, "a step's bit must fit a 64-bit mask");

    struct Entry
    {
        const Segment* segment = nullptr;
        std::uint64_t known = 0; // steps looked at
        std::uint64_t plain = 0; // of those, the ones with nothing but plain hits
    };

    static std::uint64_t stepBit(int step) noexcept
    {
        return std::uint64_t{1} << static_cast<unsigned>(step);
    }
    // The bits of steps [0, count).
    static std::uint64_t stepBits(int count) noexcept
    {
        return count >= 64 ? ~std::uint64_t{0} : stepBit(count) - 1;
    }

    static void learn(Entry& entry, const Segment& segment, int step) noexcept
    {
        const auto bit = stepBit(step);
        if ((entry.known & bit) != 0)
            return;
        entry.known |= bit;
        if (readOnlyPlainHits(segment, step))
            entry.plain |= bit;
    }

    static bool readOnlyPlainHits(const Segment& segment, int step) noexcept
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (segment.cell(slot, step) != 0 && !segment.detail(slot, step).isPlain())
                return false;
        return true;
    }

    // A block plays at most two segments at a time (a pass and the one after it); a third
    // takes the place of the one that came first.
    Entry& entryFor(const Segment& segment) noexcept
    {
        for (auto& entry : entries)
            if (entry.segment == &segment)
                return entry;
        entries[1] = entries[0];
        entries[0] = Entry{&segment, 0, 0};
        return entries[0];
    }

    std::array<Entry, 2> entries{};
};
} // namespace ostravel
