#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>

#include "support/ClockRig.h"
#include "support/StepDetailOf.h"

namespace ostravel
{
// A song of two one-bar segments whose first steps are nudged 10 ticks earlier: each plays in
// the last step's time of the entry before it, across the chain entry's end and round the
// song, the same at the panel's tempo (RUN) and in host sync; the first of all plays at the very
// start, where the transport starts.
TEST(StepDetailClock, AnEarlierFirstStepPlaysAcrossEveryChainEntrysEnd)
{
    for (const bool sync : {false, true})
    {
        SCOPED_TRACE(sync ? "host sync" : "RUN");
        ClockRig rig;
        rig.sync = sync;
        rig.song = true;
        rig.swing = 0.58;
        rig.songChain = {1, 2};
        rig.segments[1].cell(0, 0) = 100;
        rig.segments[1].detail(0, 0) = stepDetailOf(100, 1, -10);
        rig.segments[2].cell(1, 0) = 100;
        rig.segments[2].detail(1, 0) = stepDetailOf(100, 1, -10);

        // 120 BPM at 48 kHz: a beat is 24000 samples, 10 ticks 1200; two laps of the song but
        // the last half beat.
        constexpr long long beat = 24000;
        constexpr long long samples = 31 * beat / 2;
        if (sync)
            rig.runHost(0.0, samples, 512);
        else
            rig.runInternal(samples);

        const std::vector<long long> first{0, 8 * beat - 1200};
        const std::vector<long long> second{4 * beat - 1200, 12 * beat - 1200};
        for (const auto& [slot, expected] : {std::pair{0, first}, std::pair{1, second}})
        {
            const auto found = rig.samplesOf(slot);
            ASSERT_EQ(found.size(), expected.size()) << "pad " << slot;
            // The clock's position is a running sum of beats per sample: a hit may land a
            // sample either side of its exact time.
            for (size_t i = 0; i < found.size(); ++i)
                EXPECT_LE(std::llabs(found[i] - expected[i]), 1) << "pad " << slot << ", hit " << i;
        }
    }
}

// Every choice of chance and humanize depends only on where in the song it falls: a host that
// plays the song from bar 9 hears at bars 10 to 16 exactly what it hears there from bar 1, every
// hit on the same sample at the same velocity, an earlier nudge across an entry's end included.
TEST(StepDetailClock, TheSongFromBarNinePlaysBarsTenToSixteenAsFromBarOne)
{
    const auto songRig = []
    {
        auto rig = std::make_unique<ClockRig>();
        rig->sync = true;
        rig->song = true;
        rig->swing = 0.58;
        rig->songChain = {1, 2, 1};
        rig->segments[2].bars = 2;
        for (const int segment : {1, 2})
        {
            auto& pattern = rig->segments[static_cast<size_t>(segment)];
            for (int step = 0; step < pattern.stepCount(); ++step)
            {
                pattern.cell(0, step) = 100;
                pattern.detail(0, step) = stepDetailOf(50, 1 + step % 3, 0);
            }
            pattern.cell(1, 0) = 90;
            pattern.detail(1, 0) = stepDetailOf(100, 1, -7);
        }
        rig->segments[1].humanize = {10, 30, 5};
        return rig;
    };

    // 125 BPM at 48 kHz: a beat is 23040 samples, and no step falls exactly on a sample.
    constexpr double bpm = 125.0;
    constexpr long long bar = 4 * 23040;
    const auto fromBarOne = songRig();
    fromBarOne->runHost(0.0, 16 * bar, 512, bpm);
    const auto fromBarNine = songRig();
    fromBarNine->runHost(32.0, 8 * bar, 512, bpm);

    const auto fromBarTen = [](const std::vector<ClockRig::Hit>& hits, long long offset)
    {
        std::vector<std::tuple<long long, int, float>> kept;
        for (const auto& hit : hits)
            if (hit.sample + offset >= 9 * bar)
                kept.emplace_back(hit.sample + offset, hit.slot, hit.velocity);
        return kept;
    };
    const auto expected = fromBarTen(fromBarOne->hits, 0);
    EXPECT_GT(expected.size(), 50u);
    EXPECT_EQ(fromBarTen(fromBarNine->hits, 8 * bar), expected);

    // Not every step of 50 % plays, and not none: the choices are there to be kept.
    const auto chancy = fromBarOne->samplesOf(0).size();
    EXPECT_GT(chancy, 16u * 8u);
    EXPECT_LT(chancy, 16u * 16u * 2u);
}
} // namespace ostravel
