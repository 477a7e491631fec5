/*
 * Drives the engine one sample at a time and checks how a triggered voice walks through its pad's
 * memory. Each test loads synthetic samples into a slot, calls startVoice with pad settings and an
 * amplitude, then renders and looks at the raw output or the voice's fields. Counting samples make
 * the output reveal which index was read, while constant samples expose gain and decay. The
 * fixture prepares the engine at 26040 Hz, so one render is one memory tick unless a test prepares
 * another rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/SoundEngine.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{

namespace
{
using SyntheticSamples::indexRead;

// Level 1 keeps the gain at the trigger amplitude, so a hit at 1.0 puts out the stored value
// divided by 2048 and the index can be recovered from it.
PadSettings fullLevel(int output = 0)
{
    PadSettings settings;
    settings.level = 1.0f;
    settings.output = output;
    return settings;
}

// An engine running at the memory rate itself, so every rendered sample is one memory tick.
struct VoiceEngine : testing::Test
{
    SoundEngine engine;

    void SetUp() override { engine.prepareEngine(26040.0); }

    // The memory indices voice v reads on the next `ticks` ticks; -1 once it is silent.
    std::vector<int> reads(size_t v, int ticks)
    {
        std::vector<int> result;
        for (int t = 0; t < ticks; ++t)
        {
            engine.renderSample();
            result.push_back(engine.rawOut[v] == 0.0f ? -1 : indexRead(engine.rawOut[v]));
        }
        return result;
    }
};
} // namespace

TEST_F(VoiceEngine, PitchIsQuantisedToOneHundredTwentyEighths)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(100));
    struct Case
    {
        float tune;
        double step;
    };
    // The ratio 2^(tune/12) is rounded to the nearest 128th: +7 gives 191.8, so 192/128 = 1.5, and
    // -7 gives 85.4, so 85/128. A tune that is not a number plays at the original pitch.
    const Case cases[] = {
        {0.0f, 1.0},
        {7.0f, 1.5},
        {-7.0f, 85.0 / 128.0},
        {12.0f, 1.5}, // beyond the limit: clamped to +7
        {-30.0f, 85.0 / 128.0},
        {1.0f, 136.0 / 128.0},  // 2^(1/12) x 128 = 135.61
        {-1.0f, 121.0 / 128.0}, // 2^(-1/12) x 128 = 120.81
        {std::numeric_limits<float>::quiet_NaN(), 1.0},
    };
    for (const auto& c : cases)
    {
        auto settings = fullLevel();
        settings.tune = c.tune;
        engine.startVoice(0, settings, 1.0f);
        // Multiples of 1/128 are exact in binary, so the comparison needs no tolerance.
        EXPECT_EQ(engine.voices[0].step, c.step) << c.tune;
    }
}

TEST_F(VoiceEngine, PlusSevenSemitonesReadsTruncatedPositions)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(100));
    auto settings = fullLevel();
    settings.tune = 7.0f;
    engine.startVoice(0, settings, 1.0f);
    // Positions 0, 1.5, 3, 4.5, 6, 7.5 truncate to 0, 1, 3, 4, 6, 7.
    EXPECT_EQ(reads(0, 6), (std::vector<int>{0, 1, 3, 4, 6, 7}));
}

TEST_F(VoiceEngine, HoldingDecayPlaysTheRangeAtFullLevelAndStops)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(1000));
    engine.startVoice(0, fullLevel(), 1.0f);
    // Two ticks more than the range holds, to see the voice fall silent. The default decay has to
    // keep the level constant, or the indices could not be read from the output.
    const auto played = reads(0, 1002);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(played[static_cast<size_t>(i)], i) << "tick " << i;
    EXPECT_EQ(played[1000], -1);
    EXPECT_FALSE(engine.voices[0].active);
    // A voice that ran off its range keeps its position and time.
    EXPECT_DOUBLE_EQ(engine.voices[0].position, 1000.0);
    // The tick that finds the range exhausted does not add to the time: 1000 sounding ticks, and
    // not 1001. Ending by decay is different, as the next test shows.
    EXPECT_NEAR(engine.voices[0].time, 1000.0 / 26040.0, 1e-12);
}

TEST_F(VoiceEngine, DecayReachesMinusSixtyDecibelsAtItsTimeAndEndsBelowTheFloor)
{
    // 65100 samples last 2.5 s at this rate, far longer than the decay, so it is the level and not
    // the range that ends the voice.
    SyntheticSamples::load(engine, 0, SyntheticSamples::constant(65100, 2000));
    auto settings = fullLevel();
    settings.decay = 0.1f;
    engine.startVoice(0, settings, 1.0f);

    const float full = 2000.0f / 2048.0f;
    int ticks = 0;
    float at100ms = 0.0f;
    // The second condition stops the test after one second if the voice never ends.
    while (engine.voices[0].active && ticks < 26040)
    {
        engine.renderSample();
        // The level is computed from the time before it is advanced, so the render made when ticks
        // is 2604 uses exactly 0.1 s, where exp(-6.907755) is 0.001.
        if (ticks == 2604) // time = 2604 / 26040 = 0.1 s at this tick
            at100ms = engine.rawOut[0] / full;
        ++ticks;
    }
    EXPECT_NEAR(at100ms, 0.001f, 1e-6f);
    // exp(-6.907755 t / 0.1) < 3e-5 from t = 0.15076 s, the 3926th tick.
    EXPECT_EQ(ticks, 3927);
    EXPECT_EQ(engine.rawOut[0], 0.0f);
    EXPECT_NEAR(engine.voices[0].time, 3927.0 / 26040.0, 1e-9); // time still advanced on that tick
}

TEST_F(VoiceEngine, DecayBelowTheShortestIsHeldAtFiveMilliseconds)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::constant(1000, 2000));
    auto settings = fullLevel();
    settings.decay = 0.0001f;
    engine.startVoice(0, settings, 1.0f);
    // The first render is at time zero, where any decay gives full level. The limit can be seen
    // from the second one on.
    engine.renderSample();
    engine.renderSample(); // time = 1 tick
    // One tick at 5 ms gives exp(-0.053), about 0.948. The requested 0.1 ms would give about 0.07,
    // so the two cannot be confused.
    const double expected = std::exp((1.0 / 26040.0) * -6.907755 / 0.005);
    // Exact equality holds only if the factors are multiplied in this order in single precision,
    // with the exponential taken in double and then narrowed.
    EXPECT_EQ(engine.rawOut[0], 2000.0f * (1.0f / 2048.0f) * 1.0f * static_cast<float>(expected));
}

TEST_F(VoiceEngine, LoopCyclesThroughTheTailOfTheRange)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(1000));
    auto settings = fullLevel();
    settings.loop = 0.5f;
    engine.startVoice(0, settings, 1.0f);
    // Covers the first pass of 1000 ticks and then 1600 more, a little over three rounds of the
    // 500 sample loop.
    const auto played = reads(0, 2600);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(played[static_cast<size_t>(i)], i);
    for (int i = 1000; i < 2600; ++i)
        ASSERT_EQ(played[static_cast<size_t>(i)], 500 + (i - 1000) % 500) << "tick " << i;
    EXPECT_TRUE(engine.voices[0].active);
}

TEST_F(VoiceEngine, LoopKeepsTheFractionalPositionAtAnyPitch)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(10));
    auto settings = fullLevel();
    settings.loop = 0.4f; // loops over samples 6..9
    settings.tune = 7.0f; // 1.5 per tick
    // Wrapping takes the loop length of 4 off the position, and does not jump to the loop's start.
    // A jump to 6 would lose the half and read 6, 7, 9 where 6, 8, 9 is expected.
    engine.startVoice(0, settings, 1.0f);
    // 0, 1.5, 3, 4.5, 6, 7.5, 9, 10.5 -> 6.5, 8, 9.5, 11 -> 7, 8.5
    EXPECT_EQ(reads(0, 12), (std::vector<int>{0, 1, 3, 4, 6, 7, 9, 6, 8, 9, 7, 8}));
}

TEST_F(VoiceEngine, ReverseReadsTheRangeBackwards)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(1000));
    auto settings = fullLevel();
    settings.reverse = true;
    engine.startVoice(0, settings, 1.0f);
    const auto played = reads(0, 1001);
    EXPECT_EQ(played[0], 999);
    EXPECT_EQ(played[1], 998);
    EXPECT_EQ(played[999], 0);
    EXPECT_EQ(played[1000], -1);

    // Within a cut range: start 0.2, end 0.5 plays 499 down to 200.
    settings.start = 0.2f;
    settings.end = 0.5f;
    // Voice 0 ran out above, so this also shows that a finished voice can be started again with
    // other settings.
    engine.startVoice(0, settings, 1.0f);
    const auto cut = reads(0, 301);
    EXPECT_EQ(cut.front(), 499);
    EXPECT_EQ(cut[299], 200);
    EXPECT_EQ(cut[300], -1);
}

TEST_F(VoiceEngine, PadsSharingAnOutputCutEachOther)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(1000));
    SyntheticSamples::load(engine, 9, SyntheticSamples::constant(1000, 7));
    engine.startVoice(0, fullLevel(3), 1.0f);
    // Moves the first pad well into its sample, so that a position of 1 after the next hit can
    // only come from a restart.
    reads(3, 100);
    engine.startVoice(9, fullLevel(3), 1.0f);
    engine.renderSample();
    EXPECT_EQ(engine.voices[3].pad, 9);
    // A stored value of 7 belongs to the second pad. The first pad would have been reading index
    // 100 by now.
    EXPECT_EQ(engine.rawOut[3], 7.0f / 2048.0f);
    EXPECT_DOUBLE_EQ(engine.voices[3].position, 1.0);
}

TEST_F(VoiceEngine, PairAllocationHandsABusyVoiceToItsPartner)
{
    // Long enough that no voice runs out during this test, so a voice counts as busy for as long
    // as it is needed.
    SyntheticSamples::load(engine, 0, SyntheticSamples::constant(20000, 100));

    // Off: every hit lands on voice 0.
    engine.startVoice(0, fullLevel(0), 1.0f);
    engine.startVoice(0, fullLevel(0), 1.0f);
    EXPECT_TRUE(engine.voices[0].active);
    EXPECT_FALSE(engine.voices[1].active);

    engine.prepareEngine(26040.0);
    engine.allocatePairs.fill(true);
    engine.startVoice(0, fullLevel(0), 1.0f);
    reads(0, 260); // 10 ms
    engine.startVoice(0, fullLevel(0), 1.0f);
    EXPECT_TRUE(engine.voices[0].active);
    EXPECT_TRUE(engine.voices[1].active);
    EXPECT_EQ(engine.voices[1].pad, 0);
    EXPECT_GT(engine.voices[0].position, 250.0);
    EXPECT_EQ(engine.voices[1].position, 0.0);

    // A third hit while voice 0 still sounds restarts voice 1; there is no further search.
    reads(1, 100);
    engine.startVoice(0, fullLevel(0), 1.0f);
    // Voice 1 had reached 100 and is back at zero, while voice 0 went on from 260 to 360
    // undisturbed.
    EXPECT_EQ(engine.voices[1].position, 0.0);
    EXPECT_GT(engine.voices[0].position, 350.0);
    EXPECT_FALSE(engine.voices[2].active);

    // An odd output pairs downwards, and an idle voice is taken as it is.
    engine.startVoice(0, fullLevel(5), 1.0f);
    EXPECT_TRUE(engine.voices[5].active);
    EXPECT_FALSE(engine.voices[4].active);
    // Output 5 is now busy, so the hit goes to 4: the pairs are 0 and 1, 2 and 3, 4 and 5, 6 and
    // 7.
    engine.startVoice(0, fullLevel(5), 1.0f);
    EXPECT_TRUE(engine.voices[4].active);
}

TEST_F(VoiceEngine, EmptyPadsAndOutOfRangeSlotsStartNothing)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::constant(1000, 100));
    engine.startVoice(0, fullLevel(2), 1.0f);
    // Brings the position to 1, so a hit that wrongly restarted the voice would show as 0.
    engine.renderSample();

    engine.startVoice(1, fullLevel(2), 1.0f); // slot 1 is empty: voice 2 keeps playing slot 0
    // Slots run from 0 to 31. Both neighbours of that range must be ignored before any slot is
    // looked up.
    engine.startVoice(-1, fullLevel(2), 1.0f);
    engine.startVoice(32, fullLevel(2), 1.0f);
    EXPECT_EQ(engine.voices[2].pad, 0);
    EXPECT_DOUBLE_EQ(engine.voices[2].position, 1.0);
}

TEST_F(VoiceEngine, OutputSettingsOutsideTheEightAreClamped)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::constant(1000, 100));
    // Output 9 goes to the last voice, 7, and -4 to the first. Unlike a bad slot number, a bad
    // output still sounds.
    engine.startVoice(0, fullLevel(9), 1.0f);
    EXPECT_TRUE(engine.voices[7].active);
    engine.startVoice(0, fullLevel(-4), 1.0f);
    EXPECT_TRUE(engine.voices[0].active);
}

TEST_F(VoiceEngine, GainIsTheClampedAmplitudeTimesTheLevel)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::constant(1000, 1024));
    PadSettings settings;
    settings.level = 0.8f;
    // Gain is 0.5 x 0.8 = 0.4, and 1024 is half of full scale, so the output is 0.2. The last
    // factor in the check below is the decay at time zero.
    engine.startVoice(0, settings, 0.5f);
    EXPECT_EQ(engine.voices[0].gain, 0.5f * 0.8f);
    engine.renderSample();
    EXPECT_EQ(engine.rawOut[0], 1024.0f * (1.0f / 2048.0f) * (0.5f * 0.8f) * 1.0f);

    // The amplitude is limited to 0..1 before the level is applied: 3.0 leaves the level itself,
    // and -1.0 gives silence, not an inverted signal.
    engine.startVoice(0, settings, 3.0f);
    EXPECT_EQ(engine.voices[0].gain, 0.8f);
    engine.startVoice(0, settings, -1.0f);
    EXPECT_EQ(engine.voices[0].gain, 0.0f);
}

TEST_F(VoiceEngine, SettingsAreCopiedAtTheTrigger)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(1000));
    auto settings = fullLevel();
    settings.start = 0.5f;
    engine.startVoice(0, settings, 1.0f);
    // These edits come after the hit, so none may reach the sounding voice. It still starts at 500
    // and runs forwards.
    settings.start = 0.0f;
    settings.reverse = true;
    settings.level = 0.1f;
    EXPECT_EQ(reads(0, 2), (std::vector<int>{500, 501}));
}

TEST_F(VoiceEngine, OutputsAreHeldBetweenMemoryTicksAtHigherRates)
{
    engine.prepareEngine(48000.0);
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(2000));
    engine.startVoice(0, fullLevel(), 1.0f);

    int changes = 0;
    float previous = 0.0f;
    for (int i = 0; i < 2400; ++i) // 50 ms
    {
        engine.renderSample();
        // Neighbouring counting samples differ, so a change in the output marks a memory tick, and
        // an equal value is one held between ticks. The very first render must already tick, which
        // the other branch checks.
        if (engine.rawOut[0] != previous)
            ++changes;
        else
            EXPECT_NE(i, 0);
        previous = engine.rawOut[0];
    }
    // 1302 memory ticks in 50 ms, each reading the next sample.
    EXPECT_EQ(changes, 1302);
    EXPECT_EQ(indexRead(previous), 1301);
}

TEST_F(VoiceEngine, ASlowerHostRateSlowsPlaybackDown)
{
    engine.prepareEngine(22050.0);
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(2000));
    engine.startVoice(0, fullLevel(), 1.0f);
    for (int i = 0; i < 100; ++i)
        engine.renderSample();
    // At 22050 Hz about 1.18 ticks would be due per render. Keeping the original speed would have
    // reached an index near 118.
    EXPECT_EQ(indexRead(engine.rawOut[0]), 99); // one tick per host sample, never two
}

TEST_F(VoiceEngine, TimeStandsStillWhileAVoiceIsIdle)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(10));
    engine.startVoice(0, fullLevel(), 1.0f);
    reads(0, 20);
    // The range ended after 10 of the 20 ticks, and the time stays at what had been played until
    // the next hit clears it.
    const double stopped = engine.voices[0].time;
    EXPECT_DOUBLE_EQ(stopped, 10.0 / 26040.0);
    reads(0, 20);
    EXPECT_DOUBLE_EQ(engine.voices[0].time, stopped);

    engine.startVoice(0, fullLevel(), 1.0f);
    EXPECT_EQ(engine.voices[0].time, 0.0);
}

TEST_F(VoiceEngine, AVoiceWhoseSampleShrankUnderItStopsInsteadOfReadingPastTheEnd)
{
    SyntheticSamples::load(engine, 0, SyntheticSamples::counting(1000));
    engine.startVoice(0, fullLevel(), 1.0f);
    reads(0, 10);
    // A writer that forgot to stop the voices first.
    engine.slots[0].samples.resize(5);
    // The voice stands at position 10 of a sample that now has 5 values. The bound is therefore
    // checked against the current size on each tick, and not only at the trigger.
    engine.renderSample();
    EXPECT_FALSE(engine.voices[0].active);
    EXPECT_EQ(engine.rawOut[0], 0.0f);
}
} // namespace ostravel
