/*
 * Covers two things without playing a note: the arithmetic that turns start, end and loop
 * fractions into sample indices, and the engine's public state as its maintenance calls leave it.
 * The range tests call a free function and compare whole numbers. The engine tests write straight
 * into the fields, call prepareEngine, resetEngine or stopAllVoices, and read the fields back. The
 * filter test judges coefficients by the response they give, so it does not depend on how they are
 * computed.
 */
#include <gtest/gtest.h>

#include <complex>

#include "engine/PlayRange.h"
#include "engine/SoundEngine.h"

namespace ostravel
{

TEST(PlayRange, TableOfCases)
{
    // The first three values are fractions of a sample of n values. The expected range is half
    // open: end is the first index not played, and the loop length counts back from it.
    struct Case
    {
        float start, end, loop;
        int n;
        PlayRange expected;
    };
    // The loop is a fraction of the played range, not of the whole sample: 0.25 to 0.75 of 13020
    // is 3255 to 9765, which is 6510 long, and half of that is 3255. Fractions of a sample are
    // dropped, so 0.333 of 65100 gives 21678.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 1000, {0, 1000, 0}},
        {0.5f, 0.3f, 0.9f, 1, {0, 1, 0}},           // one sample: always [0, 1), no loop
        {0.999f, 1.0f, 0.0f, 1000, {999, 1000, 0}}, // the last sample alone
        {0.6f, 0.2f, 0.0f, 1000, {600, 601, 0}},    // end before start: one sample at start
        {0.0f, 1.0f, 0.5f, 1000, {0, 1000, 500}},
        {0.0f, 1.0f, 1.0f, 1000, {0, 1000, 1000}},
        {0.25f, 0.75f, 0.5f, 13020, {3255, 9765, 3255}},
        {0.0f, 0.001f, 0.0f, 10, {0, 1, 0}}, // trunc(0.01) = 0 is pushed up to start + 1
        {0.1f, 0.3f, 0.0f, 10, {1, 3, 0}},
        {0.0f, 1.5f, 0.0f, 100, {0, 100, 0}},   // end limited to n
        {-0.5f, 1.0f, -1.0f, 100, {0, 100, 0}}, // negative fractions clamp
        {0.0f, 1.0f, 0.333f, 65100, {0, 65100, 21678}},
    };
    for (const auto& c : cases)
    {
        const auto r = computePlayRange(c.start, c.end, c.loop, c.n);
        EXPECT_EQ(r.start, c.expected.start) << c.start << " " << c.end << " " << c.n;
        EXPECT_EQ(r.end, c.expected.end) << c.start << " " << c.end << " " << c.n;
        EXPECT_EQ(r.loopLength, c.expected.loopLength) << c.loop << " " << c.n;
    }
}

TEST(PlayRange, ProductsAreSinglePrecision)
{
    // 0.7f x 10 is 7.0 in float but 6.99999988 in double: the single-precision product keeps 7.
    EXPECT_EQ(computePlayRange(0.7f, 1.0f, 0.0f, 10).start, 7);
    // The end must round the same way as the start, or a range ending at 0.7 would lose its last
    // sample.
    EXPECT_EQ(computePlayRange(0.0f, 0.7f, 0.0f, 10).end, 7);
}

TEST(SoundEngineRecord, ResetGivesTheDocumentedDefaults)
{
    SoundEngine engine;
    // Each kind of state is moved off its default first, including the rate, so a field that the
    // reset forgets shows up below.
    engine.slots[3].samples = {1, 2, 3};
    engine.slots[3].zone = 2;
    engine.voices[5].active = true;
    engine.cutoffHz = 100.0f;
    engine.filtersOn = false;
    engine.allocatePairs[1] = true;
    engine.ladder[1].s3 = 0.7;
    engine.prepareEngine(22050.0);

    engine.resetEngine();
    for (const auto& slot : engine.slots)
    {
        EXPECT_TRUE(slot.isEmpty());
        EXPECT_EQ(slot.name, "EMPTY");
        EXPECT_EQ(slot.zone, -1);
    }
    for (const auto& voice : engine.voices)
    {
        EXPECT_EQ(voice.pad, -1);
        EXPECT_FALSE(voice.active);
        EXPECT_DOUBLE_EQ(voice.step, 1.0);
        EXPECT_FLOAT_EQ(voice.decay, 2.5f);
    }
    EXPECT_FLOAT_EQ(engine.cutoffHz, 9000.0f);
    EXPECT_FLOAT_EQ(engine.resonance, 0.08f);
    EXPECT_FLOAT_EQ(engine.filterDecay, 0.22f);
    EXPECT_TRUE(engine.filtersOn);
    EXPECT_EQ(engine.allocatePairs, (std::array<bool, 4>{}));
    EXPECT_DOUBLE_EQ(engine.sampleRate, 48000.0);
    EXPECT_DOUBLE_EQ(engine.tickPhase, 1.0);
    EXPECT_DOUBLE_EQ(engine.ladder[1].s3, 0.0);
}

TEST(SoundEngineRecord, FixedSectionsFollowTheRate)
{
    // A second-order low-pass has unity gain at DC: (b0 + b1 + b2) / (1 + a1 + a2) = 1.
    auto dcGain = [](const BiquadSection& s) { return (s.b0 + s.b1 + s.b2) / (1.0 + s.a1 + s.a2); };
    // Its gain at the cutoff is 1/sqrt(2): evaluate |H(e^jw)| at w = 2 pi fc / fs.
    auto gainAt = [](const BiquadSection& s, double hz, double rate)
    {
        const std::complex<double> z = std::polar(1.0, 2.0 * M_PI * hz / rate);
        // A delay of one sample is a division by z, so zi and its square weigh the first and
        // second delayed terms.
        const auto zi = 1.0 / z;
        return std::abs((s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi));
    };

    SoundEngine engine;
    engine.prepareEngine(48000.0);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(dcGain(engine.outputFilters[static_cast<size_t>(k)]), 1.0, 1e-12);
        EXPECT_NEAR(gainAt(engine.outputFilters[static_cast<size_t>(k)], k < 2 ? 7000.0 : 10000.0, 48000.0),
                    1.0 / std::sqrt(2.0), 1e-6);
    }

    engine.prepareEngine(22050.0);
    // At 22050 Hz the upper pair moves from 10000 Hz to 9922.5 Hz, which is 0.45 times the rate.
    // The lower pair stays at 7000 Hz, below that limit.
    EXPECT_NEAR(gainAt(engine.outputFilters[2], 9922.5, 22050.0), 1.0 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(gainAt(engine.outputFilters[0], 7000.0, 22050.0), 1.0 / std::sqrt(2.0), 1e-6);
}

TEST(SoundEngineRecord, StopAllVoicesOnlyClearsTheActiveFlags)
{
    SoundEngine engine;
    for (size_t v = 0; v < 8; ++v)
    {
        engine.voices[v].active = true;
        engine.voices[v].position = 10.5 + static_cast<double>(v);
        engine.voices[v].time = 0.25;
        engine.rawOut[v] = 0.1f * static_cast<float>(v + 1);
        engine.filteredOut[v] = 0.2f;
    }
    engine.ladder[0].s1 = 0.3;
    // A full copy of the engine serves as the reference for what must survive the stop.
    const auto before = engine;

    engine.stopAllVoices();
    for (size_t v = 0; v < 8; ++v)
    {
        EXPECT_FALSE(engine.voices[v].active);
        EXPECT_DOUBLE_EQ(engine.voices[v].position, before.voices[v].position);
        EXPECT_DOUBLE_EQ(engine.voices[v].time, 0.25);
        EXPECT_FLOAT_EQ(engine.rawOut[v], before.rawOut[v]);
        EXPECT_FLOAT_EQ(engine.filteredOut[v], 0.2f);
    }
    EXPECT_DOUBLE_EQ(engine.ladder[0].s1, 0.3);
}
} // namespace ostravel
