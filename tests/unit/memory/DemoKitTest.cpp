/*
 * Checks what a new instrument starts with: eight demo sounds in their zones, the status text and
 * the hits of segment 0. The expected sound values are built a second time here, either by running
 * the synthesis and the conversion or by replaying the random generator by hand, and are compared
 * exactly. The replay matches only while the draws are used in the same number and order as in the
 * synthesis.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "memory/DemoKit.h"
#include "memory/DemoSoundTable.h"
#include "memory/MemoryFormat.h"
#include "support/StandaloneInstrument.h"

namespace ostravel
{

TEST(DemoKit, BankAHoldsTheEightSoundsInTheirZones)
{
    StandaloneInstrument instrument;
    const char* names[] = {"Low Kick", "Dust Snare", "Closed Hat", "Open Hat",
                           "Clap",     "Low Tom",    "Rim",        "Shaker"};
    // Source lengths at 48000 Hz scaled to 26040 values per second: 24000 becomes 13020, 31200
    // becomes 16926 and 14400 becomes 7812.
    const size_t lengths[] = {13020, 7812, 7812, 16926, 7812, 7812, 7812, 7812};
    // The first six sounds fill zone 0 to 61194. The Rim's 7812 would make 69006, more than the
    // 65100 a zone holds, so it opens zone 1 and the Shaker follows it.
    const int zones[] = {0, 0, 0, 0, 0, 0, 1, 1};

    for (size_t slot = 0; slot < 8; ++slot)
    {
        const auto& s = instrument->kit().copySlot(static_cast<int>(slot));
        EXPECT_EQ(s.name, names[slot]);
        EXPECT_EQ(s.samples.size(), lengths[slot]) << slot;
        EXPECT_EQ(s.zone, zones[slot]) << slot;
        for (auto v : s.samples)
            ASSERT_TRUE(v >= -2048 && v <= 2047);
    }
    for (size_t slot = 8; slot < 32; ++slot)
    {
        EXPECT_TRUE(instrument->kit().copySlot(static_cast<int>(slot)).isEmpty());
        EXPECT_EQ(instrument->kit().copySlot(static_cast<int>(slot)).name, "EMPTY");
        EXPECT_EQ(instrument->kit().copySlot(static_cast<int>(slot)).zone, -1);
    }
    EXPECT_EQ(instrument->kit().zoneUsage(0), 61194);
    EXPECT_EQ(instrument->kit().zoneUsage(1), 15624);
    EXPECT_EQ(instrument->kit().zoneUsage(2), 0);
    EXPECT_EQ(instrument->kit().zoneUsage(3), 0);

    EXPECT_EQ(instrument->panel().statusText(),
              "Original synthesized demo kit. Banks B-D are ready for your samples.");
}

TEST(DemoKit, EveryInstanceHoldsIdenticalSamples)
{
    StandaloneInstrument first;
    StandaloneInstrument second;
    for (size_t slot = 0; slot < 32; ++slot)
        EXPECT_EQ(first->kit().copySlot(static_cast<int>(slot)).samples,
                  second->kit().copySlot(static_cast<int>(slot)).samples)
            << slot;

    // And the sounds are really there: each one reaches a healthy level.
    for (size_t slot = 0; slot < 8; ++slot)
    {
        int peak = 0;
        for (auto v : first->kit().copySlot(static_cast<int>(slot)).samples)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        // 400 of 2048 is about a fifth of full scale, so silence or a faint residue fails.
        EXPECT_GT(peak, 400) << slot;
    }
}

// The sounds come from the table compiled into the binary, which every instance reads: each
// instance, the first and the later ones, holds exactly what the synthesis and the conversion
// make, value for value.
TEST(DemoKit, EveryInstanceHoldsTheSynthesisConverted)
{
    const auto sounds = synthesizeDemoSounds();
    DemoSoundsInMemory converted;
    for (size_t sound = 0; sound < sounds.size(); ++sound)
        converted[sound] = convertToMemory(sounds[sound], kDemoSourceRate, 1.0, 1.0);
    // A change to the synthesis or the conversion that is not carried into the compiled table
    // fails here.
    EXPECT_EQ(readDemoSoundTable(), converted);

    for (int instance = 0; instance < 3; ++instance)
    {
        StandaloneInstrument instrument;
        for (size_t sound = 0; sound < sounds.size(); ++sound)
            EXPECT_EQ(instrument->kit().copySlot(static_cast<int>(sound)).samples, converted[sound])
                << "instance " << instance << ", sound " << sound;
    }
}

TEST(DemoKit, NoiseIsDrawnOncePerSourceSampleOfEverySound)
{
    const auto sounds = synthesizeDemoSounds();
    juce::Random random(12001987);
    // The scaling to -1..1 is done in float and widened afterwards. Doing it in double could round
    // differently and break the exact comparisons below.
    auto nextNoise = [&] { return static_cast<double>(2.0f * random.nextFloat() - 1.0f); };

    // The kick's first sample already uses the advanced phase (155 Hz at t = 0).
    const double firstNoise = nextNoise();
    const double phase = 6.283185307179586 * 155.0 / 48000.0;
    EXPECT_EQ(sounds[0][0], static_cast<float>(0.9 * std::sin(phase) * 1.0 + 0.12 * firstNoise * 1.0));
    // Were the phase used before it advances, the sine would be 0 and the first sample would be
    // this noise term alone.
    EXPECT_NE(sounds[0][0], static_cast<float>(0.12 * firstNoise));

    // The snare starts after all 24000 draws of the kick, although the kick used each one.
    for (int n = 1; n < 24000; ++n)
        nextNoise();
    // The kick took draw 1 above and 23999 in the loop, so this is draw 24001. Unlike the kick,
    // the snare's tone starts at phase 0 and adds nothing yet.
    EXPECT_EQ(sounds[1][0], static_cast<float>((0.35 * std::sin(0.0) + 0.65 * nextNoise()) * 1.0));

    // The rim uses no noise but still draws: the shaker's first sample is high-passed noise
    // from draw 24000 + 4 x 14400 + 31200 + 14400 + 1.
    juce::Random again(12001987);
    for (int n = 0; n < 24000 + 14400 * 5 + 31200; ++n)
        again.nextFloat();
    const double shakerNoise = static_cast<double>(2.0f * again.nextFloat() - 1.0f);
    // The low-pass starts from 0, so its first output is 0.16 of the noise and the high-passed
    // rest is 0.84 of it.
    const double lowPassed = shakerNoise * 0.16;
    EXPECT_EQ(sounds[7][0], static_cast<float>(0.45 * (shakerNoise - lowPassed) * 1.0));
}

TEST(DemoKit, DemoSegmentHoldsFifteenHits)
{
    StandaloneInstrument instrument;
    const auto& demo = instrument->sequences().copySegment(0);
    EXPECT_EQ(demo.bars, 1);

    // Keyed by pad and step, with the hit's level as value: 4 + 2 + 4 + 4 + 1 entries make the
    // fifteen hits.
    std::map<std::pair<int, int>, int> expected;
    for (int step : {0, 6, 8, 14})
        expected[{0, step}] = 120;
    for (int step : {4, 12})
        expected[{1, step}] = 115;
    for (int step : {0, 4, 8, 12})
        expected[{2, step}] = 100;
    for (int step : {2, 6, 10, 14})
        expected[{2, step}] = 75;
    expected[{3, 15}] = 80;
    ASSERT_EQ(expected.size(), 15u);

    for (int pad = 0; pad < 32; ++pad)
        for (int step = 0; step < 64; ++step)
        {
            // A cell missing from the map must be 0. Steps 16 to 63 lie beyond the hits but are
            // checked too, so a stray one fails.
            const auto it = expected.find({pad, step});
            EXPECT_EQ(demo.cell(pad, step), it == expected.end() ? 0 : it->second) << pad << "/" << step;
        }

    for (int segment = 1; segment < 100; ++segment)
    {
        const auto& s = instrument->sequences().copySegment(segment);
        EXPECT_EQ(s.bars, 1);
        EXPECT_TRUE(std::all_of(s.cells.begin(), s.cells.end(), [](uint8_t c) { return c == 0; })) << segment;
    }
}
} // namespace ostravel
