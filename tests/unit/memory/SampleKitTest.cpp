#include <gtest/gtest.h>

#include <vector>

#include "memory/SampleKit.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{

namespace
{
PadSettings fullPad()
{
    PadSettings settings;
    settings.level = 1.0f;
    settings.output = 0;
    return settings;
}
} // namespace

// Every change of a slot stops the voices that could be reading it and hands the old buffer back.
TEST(SampleKit, ChangesStopTheVoicesAndHandBackTheOldBuffer)
{
    SampleKit kit;
    auto first = SyntheticSamples::counting(1000);
    ASSERT_TRUE(kit.store(3, first, "ramp"));
    EXPECT_TRUE(first.empty()) << "an empty slot gives back an empty buffer";
    EXPECT_EQ(kit.slot(3).name, "ramp");
    EXPECT_EQ(kit.slot(3).zone, 0);
    EXPECT_EQ(kit.zoneUsage(0), 1000);

    kit.engine().startVoice(3, fullPad(), 1.0f);
    std::vector<int16_t> kept;
    kept.reserve(500);
    ASSERT_TRUE(kit.keepRange(3, 100, 600, kept));
    EXPECT_FALSE(kit.engine().anyVoiceSounds());
    EXPECT_EQ(kept.size(), 1000u) << "the untrimmed buffer comes back";
    ASSERT_EQ(kit.slot(3).samples.size(), 500u);
    EXPECT_EQ(kit.slot(3).samples.front(), 101);
    EXPECT_EQ(kit.slot(3).zone, 0);

    kit.engine().startVoice(3, fullPad(), 1.0f);
    const auto released = kit.clear(3);
    EXPECT_FALSE(kit.engine().anyVoiceSounds());
    EXPECT_EQ(released.size(), 500u);
    EXPECT_TRUE(kit.slot(3).isEmpty());
    EXPECT_EQ(kit.slot(3).zone, -1);
    EXPECT_EQ(kit.zoneUsage(0), 0);
}

// A trim that cannot be made changes nothing: an empty slot, a range outside the sample, or a
// buffer without room (the commit must not allocate under the lock).
TEST(SampleKit, RefusedTrimsChangeNothing)
{
    SampleKit kit;
    auto samples = SyntheticSamples::counting(100);
    ASSERT_TRUE(kit.store(0, samples, "short"));

    const struct
    {
        int slot, first, last;
        size_t room;
        const char* what;
    } cases[] = {{1, 0, 10, 100, "empty slot"},
                 {0, 0, 101, 200, "past the end"},
                 {0, -1, 10, 100, "before the start"},
                 {0, 50, 50, 100, "nothing kept"},
                 {0, 0, 80, 10, "no room"},
                 {40, 0, 10, 100, "no such slot"}};
    for (const auto& c : cases)
    {
        std::vector<int16_t> kept;
        kept.reserve(c.room);
        EXPECT_FALSE(kit.keepRange(c.slot, c.first, c.last, kept)) << c.what;
        EXPECT_EQ(kit.slot(0).samples, SyntheticSamples::counting(100)) << c.what;
    }
}

// A restored kit comes in whole, with every voice at rest, and the old one goes back out.
TEST(SampleKit, ExchangeInstallsAKitAtRest)
{
    SampleKit kit;
    auto samples = SyntheticSamples::counting(10);
    ASSERT_TRUE(kit.store(0, samples, "old"));
    kit.engine().startVoice(0, fullPad(), 1.0f);

    SoundEngine restored;
    restored.resetEngine();
    SyntheticSamples::load(restored, 7, SyntheticSamples::constant(20, 5));
    kit.exchange(restored, 44100.0);

    EXPECT_EQ(kit.slot(7).samples.size(), 20u);
    EXPECT_TRUE(kit.slot(0).isEmpty());
    EXPECT_FALSE(kit.engine().anyVoiceSounds());
    EXPECT_EQ(kit.engine().sampleRate, 44100.0);
    EXPECT_EQ(restored.slots[0].name, "old");
}
} // namespace ostravel
