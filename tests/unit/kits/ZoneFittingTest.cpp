// Fitting a whole kit into the four zones: nothing changes while it fits, the longest sounds are
// shortened to one common length when it does not, and a shortened sound fades out.
#include <gtest/gtest.h>

#include <numeric>

#include "kits/ZoneFitting.h"
#include "memory/SampleKit.h"

namespace ostravel
{
namespace
{
// The zones' usage under a fit, checked against their capacity.
void expectFits(const std::array<int, kSlotCount>& lengths, const ZoneFit& fit)
{
    std::array<int, kZoneCount> used{};
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const int length = lengths[static_cast<size_t>(slot)];
        const int zone = fit.zones[static_cast<size_t>(slot)];
        if (length == 0)
        {
            EXPECT_EQ(zone, -1);
            continue;
        }
        ASSERT_GE(zone, 0);
        ASSERT_LT(zone, kZoneCount);
        used[static_cast<size_t>(zone)] += std::min(length, fit.lengthLimit);
    }
    for (const int usage : used)
        EXPECT_LE(usage, kZoneCapacity);
}
} // namespace

TEST(ZoneFitting, LeavesAKitThatFitsAsItIs)
{
    std::array<int, kSlotCount> lengths{};
    lengths.fill(0);
    for (int slot = 0; slot < 8; ++slot)
        lengths[static_cast<size_t>(slot)] = 30000; // two a zone
    const auto fit = fitIntoZones(lengths);
    EXPECT_EQ(fit.lengthLimit, kZoneCapacity);
    expectFits(lengths, fit);
}

TEST(ZoneFitting, ShortensOnlyTheLongestAndByAsLittleAsNeeded)
{
    struct Case
    {
        const char* name;
        std::function<int(int)> lengthOf; // of each slot
        int expectedLimit;
    };
    const Case cases[] = {
        // 32 full zones' worth: an eighth of a zone each (8137), 8 a zone.
        {"every slot a whole zone", [](int) { return kZoneCapacity; }, 8137},
        // 24 short sounds of 2000 leave 212400 for eight long ones: 26550 each, two a zone.
        {"eight long among short ones", [](int slot) { return slot < 8 ? kZoneCapacity : 2000; }, 26550},
        // Five whole zones in four: the total would allow 52080 each, but each sound must fit
        // whole into one zone, and one zone takes two of them: half a zone each.
        {"five long sounds", [](int slot) { return slot < 5 ? kZoneCapacity : 0; }, kZoneCapacity / 2},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::array<int, kSlotCount> lengths{};
        for (int slot = 0; slot < kSlotCount; ++slot)
            lengths[static_cast<size_t>(slot)] = test.lengthOf(slot);
        const auto fit = fitIntoZones(lengths);
        EXPECT_EQ(fit.lengthLimit, test.expectedLimit);
        expectFits(lengths, fit);
        // One more sample on every shortened sound no longer fits.
        std::array<int, kSlotCount> longer{};
        for (int slot = 0; slot < kSlotCount; ++slot)
            longer[static_cast<size_t>(slot)] =
                std::min(lengths[static_cast<size_t>(slot)], fit.lengthLimit + 1);
        EXPECT_LT(fitIntoZones(longer).lengthLimit, fit.lengthLimit + 1);
    }
}

TEST(ZoneFitting, AShortenedSoundKeepsItsBeginningAndFadesOverTenMilliseconds)
{
    EXPECT_EQ(kFadeLength, 260);
    std::vector<int16_t> samples(5000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i % 2 == 0 ? 1 : -1) * 2000);
    const auto original = samples;
    shortenWithFade(samples, 1000);
    ASSERT_EQ(samples.size(), 1000u);
    for (int i = 0; i < 740; ++i)
        EXPECT_EQ(samples[static_cast<size_t>(i)], original[static_cast<size_t>(i)]);
    // The fade's first value keeps 260/261, its last 1/261: 2000/261 = 7.66 -> 8.
    EXPECT_EQ(samples[740], 1992);
    EXPECT_EQ(std::abs(samples[999]), 8);
    for (int i = 741; i < 1000; ++i)
        EXPECT_LE(std::abs(samples[static_cast<size_t>(i)]), std::abs(samples[static_cast<size_t>(i - 1)]));
}

TEST(SampleKitInstallAll, ReplacesEverySlotOrNone)
{
    SampleKit kit;
    std::vector<int16_t> old(100, 5);
    ASSERT_TRUE(kit.store(3, old, "old"));

    std::array<SampleSlot, kSlotCount> slots;
    slots[0] = SampleSlot{std::vector<int16_t>(kZoneCapacity, 1), "full", 0};
    slots[1] = SampleSlot{std::vector<int16_t>(10, 2), "over", 0}; // zone 0 is full already
    EXPECT_FALSE(kit.installAll(slots));
    EXPECT_EQ(kit.slot(3).name, "old");
    EXPECT_TRUE(kit.slot(0).isEmpty());

    slots[1].zone = 1;
    ASSERT_TRUE(kit.installAll(slots));
    EXPECT_EQ(kit.slot(0).name, "full");
    EXPECT_EQ(kit.slot(1).zone, 1);
    EXPECT_TRUE(kit.slot(3).isEmpty());
    EXPECT_EQ(slots[3].name, "old"); // the previous slots come back
    EXPECT_EQ(slots[3].samples.size(), 100u);

    std::array<SampleSlot, kSlotCount> bad;
    bad[5] = SampleSlot{{}, "EMPTY", 2}; // an empty slot charged to a zone
    EXPECT_FALSE(kit.installAll(bad));
}
} // namespace ostravel
