#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "sequencer/EmptySegment.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// The hundred segments of a saved document as a save copies them: only those that differ from an
// empty segment are copied, into room made beforehand, and every other one reads as the empty
// segment it is. A kit with a few patterns then copies a few of the hundred (8 KB each) instead
// of all of them, and the document written from the copy is the same.
class SnapshotSegments
{
public:
    static constexpr size_t size() noexcept { return kSegmentCount; }

    SnapshotSegments() noexcept { copyOf.fill(-1); }

    // Room for `count` segments that are not empty, each page written here, so that copying
    // into it allocates nothing and touches no new page.
    void makeRoom(size_t count)
    {
        if (count > copies.size())
            copies.resize(count);
    }

    // Every segment from `segmentAt(index)`, without allocating. False when more of them are not
    // empty than the room holds; `makeRoomForAll` then makes enough for another try.
    template <typename SegmentAt>
    bool copyAll(SegmentAt&& segmentAt) noexcept
    {
        used = 0;
        wanted = 0;
        for (int index = 0; index < kSegmentCount; ++index)
        {
            const Segment& segment = segmentAt(index);
            auto& place = copyOf[static_cast<size_t>(index)];
            place = -1;
            if (isEmpty(segment))
                continue;
            if (++wanted > copies.size())
                continue; // counted for the room, copied on the next try
            copies[used] = segment;
            place = static_cast<int>(used++);
        }
        return wanted <= copies.size();
    }
    void makeRoomForAll() { makeRoom(wanted); }
    // The segments that were not empty at the last copy.
    size_t copiedCount() const noexcept { return used; }

    // One segment set outside any copy (a document built by hand); may allocate.
    void set(int index, const Segment& segment)
    {
        auto& place = copyOf[static_cast<size_t>(index)];
        if (isEmpty(segment))
            place = -1;
        else if (place >= 0)
            copies[static_cast<size_t>(place)] = segment;
        else
        {
            if (used == copies.size())
                copies.emplace_back();
            copies[used] = segment;
            place = static_cast<int>(used++);
        }
    }

    const Segment& operator[](size_t index) const noexcept
    {
        const int place = copyOf[index];
        return place < 0 ? kEmptySegment : copies[static_cast<size_t>(place)];
    }

private:
    // One comparison of memory per segment (isEmptySegment) keeps the copy's time under the lock
    // below that of copying every segment.
    static bool isEmpty(const Segment& segment) noexcept { return isEmptySegment(segment); }

    std::vector<Segment> copies;             // room, the first `used` of them copies
    std::array<int, kSegmentCount> copyOf{}; // where each segment's copy is, -1 for empty
    size_t used = 0;
    size_t wanted = 0; // not empty at the last copy, copied or not
};
} // namespace ostravel
