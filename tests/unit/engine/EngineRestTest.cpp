#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/SoundEngine.h"

namespace ostravel
{

// Resting samples move the memory clock to exactly the phase the sample-by-sample render leaves:
// at the rates whose phase is worked out at once (48 kHz, 32 kHz) and at those stepped sample by
// sample (44.1 kHz, 96 kHz), from the phases the clock reaches, for short and long stretches.
TEST(EngineRest, RestingSamplesMoveTheClockAsRenderingDoes)
{
    for (const double rate :
         {22050.0, 32000.0, 44100.0, 48000.0, 50000.0, 52079.0, 88200.0, 96000.0, 192000.0})
        for (const int lead : {0, 1, 2, 7, 100, 1234})
            for (const int count : {1, 2, 3, 63, 64, 65, 512, 4096})
            {
                SoundEngine rendered;
                rendered.prepareEngine(rate);
                for (int i = 0; i < lead; ++i)
                    rendered.renderSample();
                ASSERT_TRUE(rendered.isAtRest());

                SoundEngine skipped = rendered;
                for (int i = 0; i < count; ++i)
                    rendered.renderSample();
                skipped.renderRestingSamples(count);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(skipped.tickPhase),
                          std::bit_cast<std::uint64_t>(rendered.tickPhase))
                    << rate << " Hz, after " << lead << " samples, " << count << " resting";
            }
}
} // namespace ostravel
