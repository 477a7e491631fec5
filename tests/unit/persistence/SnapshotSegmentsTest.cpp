#include <gtest/gtest.h>

#include <memory>

#include "persistence/SnapshotSegments.h"

namespace ostravel
{

// A save copies only the segments that are not empty, into room made before its lock, and reads
// every other one as the empty segment it is.

TEST(SnapshotSegments, EverySegmentReadsBackAsItWasWithOnlyTheOthersThanEmptyCopied)
{
    auto store = std::make_unique<SegmentStore>();
    (*store)[0].cells[5] = 127;
    (*store)[7].bars = 2;
    (*store)[42].details[100].nudge = -3;
    (*store)[99].humanize.seed = 17;
    const auto segmentAt = [&](int index) -> const Segment& { return (*store)[static_cast<size_t>(index)]; };
    const auto expectSameAsStore = [&](const SnapshotSegments& copy, const char* when)
    {
        for (int index = 0; index < kSegmentCount; ++index)
            EXPECT_TRUE(copy[static_cast<size_t>(index)] == (*store)[static_cast<size_t>(index)])
                << when << ", segment " << index;
    };

    // Room for fewer than there are: nothing is promised, and the retry has room for all.
    SnapshotSegments copy;
    copy.makeRoom(2);
    EXPECT_FALSE(copy.copyAll(segmentAt));
    copy.makeRoomForAll();
    ASSERT_TRUE(copy.copyAll(segmentAt));
    EXPECT_EQ(copy.copiedCount(), 4u);
    expectSameAsStore(copy, "four");

    // A segment made empty again reads as empty, and the room kept serves a later copy.
    (*store)[7] = Segment{};
    (*store)[63].cells[2047] = 1;
    ASSERT_TRUE(copy.copyAll(segmentAt));
    EXPECT_EQ(copy.copiedCount(), 4u);
    expectSameAsStore(copy, "after a change");

    // Set one by one, as a document built by hand is, the same.
    SnapshotSegments byHand;
    for (int index = 0; index < kSegmentCount; ++index)
        byHand.set(index, (*store)[static_cast<size_t>(index)]);
    (*store)[0] = Segment{};
    byHand.set(0, (*store)[0]);
    expectSameAsStore(byHand, "set by hand");
}
} // namespace ostravel
