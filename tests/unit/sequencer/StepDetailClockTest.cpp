#include <gtest/gtest.h>

#include <cstdlib>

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
} // namespace ostravel
