/*
 * Checks how samples are placed in four zones of 65100 values each, and how they are replaced,
 * refused and cleared. The tests work on a bare engine, reset before each one, and compare zone
 * totals, slot contents and voice flags after each operation. Samples are handed over by swapping
 * buffers, so the caller's vector shows the outcome: untouched after a refusal, the slot's
 * previous content after a success.
 */
#include <gtest/gtest.h>

#include "memory/SampleMemory.h"

namespace ostravel
{

namespace
{
std::vector<int16_t> samplesOf(size_t length, int16_t value = 7)
{
    return std::vector<int16_t>(length, value);
}

// Places a sample and reports the zone it went to (-1 when refused).
int place(SoundEngine& engine, int slot, size_t length, const juce::String& name = "S")
{
    auto samples = samplesOf(length);
    return storeSample(engine, slot, samples, name) ? engine.slots[static_cast<size_t>(slot)].zone : -1;
}

class SampleMemoryTest : public testing::Test
{
protected:
    SoundEngine engine;

    void SetUp() override { engine.resetEngine(); }

    std::array<int, 4> usage() const
    {
        // The last argument names a slot to leave out of the sum; -1 leaves out none.
        return {zoneUsage(engine, 0, -1), zoneUsage(engine, 1, -1), zoneUsage(engine, 2, -1),
                zoneUsage(engine, 3, -1)};
    }
};
} // namespace

TEST_F(SampleMemoryTest, ZoneFillsToExactlyItsCapacity)
{
    EXPECT_EQ(place(engine, 8, 65100), 0);
    EXPECT_EQ(usage(), (std::array<int, 4>{65100, 0, 0, 0}));
    // Zone 0 has no value left, so even a single one goes to the next zone.
    EXPECT_EQ(place(engine, 9, 1), 1);
    // One value more than a zone holds is refused although two zones are empty: a sample is not
    // split.
    EXPECT_EQ(place(engine, 10, 65101), -1);
    EXPECT_TRUE(engine.slots[10].isEmpty());
}

TEST_F(SampleMemoryTest, FirstFitSkipsAFullEnoughZone)
{
    int slot = 0;
    for (size_t length : {13020u, 7812u, 7812u, 16926u, 7812u, 7812u})
        place(engine, slot++, length);
    ASSERT_EQ(zoneUsage(engine, 0, -1), 61194);
    // 61194 + 7812 = 69006 is over 65100, so zone 0 is passed over.
    EXPECT_EQ(place(engine, 20, 7812), 1);
    EXPECT_EQ(zoneUsage(engine, 0, 20), 61194);
    EXPECT_EQ(zoneUsage(engine, 1, 20), 0);
    EXPECT_EQ(zoneUsage(engine, 1, -1), 7812);
}

TEST_F(SampleMemoryTest, ReplacementKeepsItsZoneWhenItFitsWithoutTheOldSample)
{
    place(engine, 0, 40000);
    place(engine, 1, 20000);
    EXPECT_EQ(place(engine, 0, 45000), 0); // 20000 + 45000 fits: the old 40000 does not count
    EXPECT_EQ(usage(), (std::array<int, 4>{65000, 0, 0, 0}));

    EXPECT_EQ(place(engine, 0, 50000), 1); // would need 70000 in zone 0: moves, zone 0 regains 45000
    EXPECT_EQ(usage(), (std::array<int, 4>{20000, 50000, 0, 0}));
}

TEST_F(SampleMemoryTest, ReplacementStaysInALaterZoneWhileAnEarlierOneHasRoom)
{
    place(engine, 0, 65000);
    place(engine, 1, 65000);
    place(engine, 2, 65000);
    ASSERT_EQ(place(engine, 9, 300), 3);

    // Zone 0 is now empty, yet the replacement below stays in zone 3: the slot's own zone is tried
    // before the search from zone 0.
    const auto released = clearSlot(engine, 0);
    EXPECT_EQ(place(engine, 9, 400), 3);
    EXPECT_EQ(usage(), (std::array<int, 4>{0, 65000, 65000, 400}));
}

TEST_F(SampleMemoryTest, RefusalLeavesEverythingUntouched)
{
    place(engine, 0, 1000, "Old");
    place(engine, 1, 64000);
    for (int slot = 2; slot < 5; ++slot)
        place(engine, slot, 65000);
    ASSERT_EQ(usage(), (std::array<int, 4>{65000, 65000, 65000, 65000}));
    // Set by hand as a probe: a successful store clears it, a refused one must not.
    engine.voices[3].active = true;

    auto tooLong = samplesOf(1200, 9);
    // Without the old 1000, zone 0 holds 64000, and 1200 more makes 65200. The other zones have
    // 100 free each, so nothing fits. The 1100 tried later makes exactly 65100.
    EXPECT_FALSE(storeSample(engine, 0, tooLong, "New"));
    EXPECT_EQ(tooLong.size(), 1200u); // the refused sample stays with the caller
    EXPECT_EQ(engine.slots[0].samples, samplesOf(1000));
    EXPECT_EQ(engine.slots[0].name, "Old");
    EXPECT_EQ(engine.slots[0].zone, 0);
    EXPECT_TRUE(engine.voices[3].active); // nothing changed, nothing was silenced

    // The slot's own old sample frees just enough room in its zone.
    auto exact = samplesOf(1100, 9);
    EXPECT_TRUE(storeSample(engine, 0, exact, "New"));
    EXPECT_EQ(engine.slots[0].samples, samplesOf(1100, 9));
    EXPECT_EQ(exact, samplesOf(1000)); // the previous buffer came back for release
    EXPECT_EQ(engine.slots[0].name, "New");
    EXPECT_FALSE(engine.voices[3].active);
}

TEST_F(SampleMemoryTest, RefusesBadArguments)
{
    place(engine, 4, 500, "Keep");
    // A copy, not a reference, so that later changes to the engine show up against it.
    const auto before = engine.slots;
    engine.voices[0].active = true;

    struct Case
    {
        const char* what;
        int slot;
        size_t length;
    };
    // The last two cases aim at the occupied slot 4, where a store that cleared the slot before
    // checking the length would lose the sample.
    const Case cases[] = {{"slot -1", -1, 10}, {"slot 32", 32, 10}, {"empty", 4, 0}, {"over long", 4, 65101}};
    for (const auto& c : cases)
    {
        auto samples = samplesOf(c.length);
        EXPECT_FALSE(storeSample(engine, c.slot, samples, "X")) << c.what;
    }
    for (size_t s = 0; s < before.size(); ++s)
    {
        EXPECT_EQ(engine.slots[s].samples, before[s].samples);
        EXPECT_EQ(engine.slots[s].name, before[s].name);
        EXPECT_EQ(engine.slots[s].zone, before[s].zone);
    }
    EXPECT_TRUE(engine.voices[0].active);
}

TEST_F(SampleMemoryTest, ClearingFreesTheSlotsLengthAndSilencesEveryVoice)
{
    place(engine, 2, 3000, "Snare");
    place(engine, 3, 4000);
    for (auto& v : engine.voices)
        v.active = true;

    auto& slot = engine.slots[2];
    // Taken before the clear, because afterwards the slot no longer owns this buffer.
    const auto* buffer = slot.samples.data();
    const auto released = clearSlot(engine, 2);
    EXPECT_EQ(released.size(), 3000u);
    EXPECT_EQ(released.data(), buffer);     // the slot's own buffer comes back, nothing is copied
    EXPECT_EQ(slot.samples.capacity(), 0u); // and the slot keeps no storage at all
    EXPECT_TRUE(engine.slots[2].isEmpty());
    EXPECT_EQ(engine.slots[2].name, "EMPTY");
    EXPECT_EQ(engine.slots[2].zone, -1);
    // Only slot 2's 3000 values are given back; slot 3 keeps its 4000 in the same zone.
    EXPECT_EQ(zoneUsage(engine, 0, -1), 4000);
    for (const auto& v : engine.voices)
        EXPECT_FALSE(v.active);
}
} // namespace ostravel
