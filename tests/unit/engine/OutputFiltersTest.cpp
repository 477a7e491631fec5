#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/SoundEngine.h"

namespace ostravel
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// An engine as the processor holds it: fixed sections designed for 48 kHz.
SoundEngine preparedEngine()
{
    SoundEngine engine;
    engine.prepareEngine(48000.0);
    return engine;
}

// Feeds one value per output into the stage, as the voices would have left them.
void feed(SoundEngine& engine, float value)
{
    engine.rawOut.fill(value);
    engine.runOutputStage();
}

float testSignal(int i)
{
    return 0.6f * static_cast<float>(std::sin(0.05 * i) + 0.3 * std::sin(1.3 * i));
}

// Steady-state peak of output o for a sine of `hz` fed to every output at 48 kHz.
float sinePeak(SoundEngine& engine, size_t o, double hz)
{
    float peak = 0.0f;
    for (int i = 0; i < 9600; ++i)
    {
        feed(engine, static_cast<float>(std::sin(kTwoPi * hz * i / 48000.0)));
        if (i >= 4800)
            peak = std::max(peak, std::abs(engine.filteredOut[o]));
    }
    return peak;
}
} // namespace

TEST(OutputFilters, SwitchedOffEveryOutputPassesBitForBitAndTheStatesFreeze)
{
    auto engine = preparedEngine();
    for (int i = 0; i < 500; ++i)
        feed(engine, testSignal(i));
    const auto ladderBefore = engine.ladder;
    const auto sectionsBefore = engine.outputFilters;

    engine.filtersOn = false;
    for (int i = 0; i < 500; ++i)
    {
        for (size_t o = 0; o < 8; ++o)
            engine.rawOut[o] = testSignal(i) * static_cast<float>(o + 1) * 0.1f;
        engine.runOutputStage();
        for (size_t o = 0; o < 8; ++o)
            ASSERT_EQ(engine.filteredOut[o], engine.rawOut[o]) << "output " << o + 1;
    }
    EXPECT_EQ(engine.ladder[0].s1, ladderBefore[0].s1);
    EXPECT_EQ(engine.ladder[1].s4, ladderBefore[1].s4);
    EXPECT_EQ(engine.outputFilters[2].z1, sectionsBefore[2].z1);

    // Back on, the filters continue exactly as if the switch had never been off.
    auto reference = preparedEngine();
    for (int i = 0; i < 500; ++i)
        feed(reference, testSignal(i));
    engine.filtersOn = true;
    for (int i = 500; i < 700; ++i)
    {
        feed(engine, testSignal(i));
        feed(reference, testSignal(i));
        ASSERT_EQ(engine.filteredOut, reference.filteredOut);
    }
}

TEST(OutputFilters, OutputsSevenAndEightAreNeverFiltered)
{
    auto engine = preparedEngine();
    for (int i = 0; i < 1000; ++i)
    {
        feed(engine, testSignal(i));
        ASSERT_EQ(engine.filteredOut[6], engine.rawOut[6]);
        ASSERT_EQ(engine.filteredOut[7], engine.rawOut[7]);
        if (i > 10)
        {
            ASSERT_NE(engine.filteredOut[0], engine.rawOut[0]);
            ASSERT_NE(engine.filteredOut[2], engine.rawOut[2]);
        }
    }
}

TEST(OutputFilters, FixedSectionsRunInDoubleAndRoundOnce)
{
    auto engine = preparedEngine();
    std::array<BiquadSection, 4> sections;
    designOutputFilters(sections, 48000.0);
    for (int i = 0; i < 1000; ++i)
    {
        feed(engine, testSignal(i));
        for (size_t k = 0; k < 4; ++k)
            ASSERT_EQ(engine.filteredOut[k + 2], static_cast<float>(sections[k].process(testSignal(i))));
    }
}

TEST(OutputFilters, OutputsThreeAndFourCutAtSevenKilohertzFiveAndSixAtTen)
{
    auto engine = preparedEngine();
    // At 9 kHz the 7 kHz sections are well past their -3 dB point, the 10 kHz ones are not.
    const double hz = 9000.0;
    EXPECT_LT(sinePeak(engine, 2, hz), 0.6f);
    EXPECT_LT(sinePeak(engine, 3, hz), 0.6f);
    EXPECT_GT(sinePeak(engine, 4, hz), 0.75f);
    EXPECT_GT(sinePeak(engine, 5, hz), 0.75f);
    // Low frequencies pass all four.
    for (size_t o = 2; o < 6; ++o)
        EXPECT_NEAR(sinePeak(engine, o, 200.0), 1.0f, 0.01f);
}

TEST(DynamicFilter, CutoffSweepsFromItsStartTowardsSevenHundredHertz)
{
    struct Case
    {
        double time;
        float cutoff, decay;
        double rate, expected;
    };
    const Case cases[] = {
        {0.0, 9000.0f, 0.22f, 48000.0, 9000.0},
        {0.0, 12000.0f, 0.22f, 48000.0, 10560.0}, // 0.22 x 48000
        {0.0, 9000.0f, 0.22f, 22050.0, 4851.0},
        {0.22, 9000.0f, 0.22f, 48000.0, 700.0 + 8300.0 * std::exp(-0.22 / static_cast<double>(0.22f))},
        {0.01, 9000.0f, 0.001f, 48000.0, 700.0 + 8300.0 * std::exp(-1.0)}, // shortest decay 10 ms
        {100.0, 800.0f, 0.02f, 48000.0, 700.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(dynamicCutoff(c.time, c.cutoff, c.decay, c.rate), c.expected, 1e-9)
            << c.time << " " << c.cutoff << " " << c.rate;
    EXPECT_NEAR(dynamicCutoff(0.22, 9000.0f, 0.22f, 48000.0), 3753.4, 0.1);
    // A cutoff below the floor sweeps up to it, never below 30 Hz.
    EXPECT_EQ(dynamicCutoff(0.0, -5000.0f, 0.22f, 48000.0), 30.0);
}

TEST(DynamicFilter, SmallSignalsSettleAtTheLoopGain)
{
    // At rest every stage holds the same value Y, so the feedback estimate is
    // k Y (1 + G + G^2 + G^3) and, with the saturation in its linear range,
    // Y = x / (1 + k (1 + G + G^2 + G^3 + G^4)). (Near the top of the resonance range the loop
    // rings on by itself at high cutoffs, so it is left out here.)
    for (float resonance : {0.0f, 0.08f, 0.5f})
    {
        for (double fc : {700.0, 2000.0, 10560.0})
        {
            LadderState state;
            float y = 0.0f;
            for (int i = 0; i < 48000; ++i)
                y = runDynamicFilter(state, 1e-3f, fc, resonance, 48000.0);
            const double g = std::tan(M_PI * fc / 96000.0);
            const double G = g / (1.0 + g);
            const double k = static_cast<double>(resonance) * 3.6;
            const double expected =
                static_cast<double>(1e-3f) / (1.0 + k * (1.0 + G + G * G + G * G * G + G * G * G * G));
            EXPECT_NEAR(y, expected, 1e-9) << resonance << " " << fc;
        }
    }
}

TEST(DynamicFilter, LoudInputsSaturate)
{
    LadderState state;
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = runDynamicFilter(state, 4.0f, 2000.0, 0.0f, 48000.0);
    EXPECT_NEAR(y, std::tanh(4.0), 1e-6);
}

TEST(DynamicFilter, ResonanceIsLimited)
{
    auto run = [](float resonance)
    {
        LadderState state;
        std::vector<float> out;
        for (int i = 0; i < 2000; ++i)
            out.push_back(runDynamicFilter(state, i < 10 ? 0.9f : 0.0f, 3000.0, resonance, 48000.0));
        return out;
    };
    EXPECT_EQ(run(-1.0f), run(0.0f));
    EXPECT_EQ(run(5.0f), run(50.0f));
    EXPECT_NE(run(0.9f), run(0.0f));
}

TEST(DynamicFilter, PassesLowAndCutsHighFrequencies)
{
    auto peak = [](double hz, double fc)
    {
        LadderState state;
        float result = 0.0f;
        for (int i = 0; i < 9600; ++i)
        {
            const float y = runDynamicFilter(
                state, static_cast<float>(0.01 * std::sin(kTwoPi * hz * i / 48000.0)), fc, 0.0f, 48000.0);
            if (i >= 4800)
                result = std::max(result, std::abs(y));
        }
        return result;
    };
    EXPECT_NEAR(peak(50.0, 2000.0), 0.01f, 0.0001f);
    EXPECT_LT(peak(8000.0, 700.0), 0.01f * 1e-3f); // four poles: far below -60 dB
    EXPECT_LT(peak(2000.0, 2000.0), 0.01f * 0.8f);
}

TEST(DynamicFilter, ARetriggerRestartsTheSweepButKeepsTheFilterState)
{
    auto engine = preparedEngine();
    engine.slots[0].samples.assign(30000, 1500);
    engine.slots[0].zone = 0;
    PadSettings settings;
    engine.startVoice(0, settings, 1.0f);
    for (int i = 0; i < 4800; ++i)
        engine.renderSample();
    EXPECT_GT(engine.voices[0].time, 0.09);
    const auto state = engine.ladder[0];
    EXPECT_NE(state.s4, 0.0);

    engine.startVoice(0, settings, 1.0f);
    EXPECT_EQ(engine.voices[0].time, 0.0);
    EXPECT_EQ(engine.ladder[0].s4, state.s4);
    EXPECT_EQ(engine.ladder[0].s1, state.s1);
}

TEST(DynamicFilter, UsesTheSweepOfItsOwnVoice)
{
    // Two filters fed the same signal differ only through their voices' times.
    auto engine = preparedEngine();
    engine.voices[1].time = 0.5;
    for (int i = 0; i < 200; ++i)
        feed(engine, testSignal(i));
    auto early = preparedEngine();
    for (int i = 0; i < 200; ++i)
        feed(early, testSignal(i));
    EXPECT_EQ(engine.filteredOut[0], early.filteredOut[0]);
    EXPECT_NE(engine.filteredOut[1], early.filteredOut[1]);
}

TEST(DynamicFilter, BothFiltersInLockstepMatchEachRunAlone)
{
    std::array<LadderState, 2> pair{};
    LadderState first, second;
    for (int i = 0; i < 3000; ++i)
    {
        const std::array<float, 2> x{testSignal(i), -0.8f * testSignal(i + 50)};
        const std::array<double, 2> fc{700.0 + 3.0 * (i % 3000), 10560.0 - 2.0 * (i % 4000)};
        std::array<float, 2> out{};
        runDynamicFilters(pair, x, {dynamicStageGain(fc[0], 48000.0), dynamicStageGain(fc[1], 48000.0)}, 0.7f,
                          out);
        ASSERT_EQ(out[0], runDynamicFilter(first, x[0], fc[0], 0.7f, 48000.0)) << i;
        ASSERT_EQ(out[1], runDynamicFilter(second, x[1], fc[1], 0.7f, 48000.0)) << i;
    }
}

TEST(DynamicFilter, SweepGainsTakenFromTheTableAreThoseComputedDirectly)
{
    // The engine keeps the stage gain between memory ticks and shares one value per tick of the
    // sweep between hits and between both filters. Sweeps, retriggers, settings changed mid-sweep,
    // a filter switched off while its voice plays on and a new rate must not tell that apart from
    // the exp and tan made afresh every sample.
    auto engine = preparedEngine();
    engine.slots[0].samples.assign(60000, 1200);
    engine.slots[1].samples.assign(60000, -900);
    engine.slots[0].zone = engine.slots[1].zone = 0;
    PadSettings first, second;
    second.output = 1;
    for (int i = 0; i < 120000; ++i)
    {
        if (i % 4000 == 0)
            engine.startVoice(0, first, 1.0f);
        if (i % 7000 == 10)
            engine.startVoice(1, second, 0.5f);
        if (i == 9001)
            engine.cutoffHz = 4000.0f;
        if (i == 12003)
            engine.filterDecay = 1.5f;
        if (i == 15001)
            engine.prepareEngine(44100.0);
        engine.filtersOn = !(i >= 30000 && i < 31000);
        if (i >= 60000 && i < 100000)
            engine.voices[0].time = 0.0; // held at the start of its sweep: the same tick every sample
        engine.renderSample();
        if (!engine.filtersOn)
            continue;
        for (size_t o = 0; o < 2; ++o)
        {
            const double expected = dynamicStageGain(
                dynamicCutoff(engine.voices[o].time, engine.cutoffHz, engine.filterDecay, engine.sampleRate),
                engine.sampleRate);
            ASSERT_EQ(engine.ladderCoefficients[o].stageGain, expected) << i << " " << o;
        }
    }
}

// A filter the fast form leaves out on a silent input is one whose sample would give +0 and
// keep its states at +0, for every stage gain and resonance a sweep reaches and every host rate
// the fixed sections are designed for; a zero of the other sign or a remainder of the ring is
// run, and so is a filter whose coefficients are not numbers.
TEST(OutputFilters, AFilterLeftOutAtRestWouldHaveGivenPositiveZero)
{
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    for (const double rate : {8000.0, 44100.0, 48000.0, 96000.0, 384000.0})
    {
        for (const double fc : {30.0, 700.0, 9000.0, 0.22 * rate})
            for (const float resonance : {0.0f, 0.5f, 0.95f, 1.0f})
            {
                ShortChainCoefficients c;
                c.update(dynamicStageGain(std::min(fc, 0.22 * rate), rate),
                         resonance); // as dynamicCutoff keeps it
                LadderState rest{};
                ASSERT_TRUE(staysAtRest(rest, 0.0f, c)) << rate << " " << fc << " " << resonance;
                const float out = runShortChainLadder(rest, 0.0f, c);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(out), 0u) << rate << " " << fc << " " << resonance;
                EXPECT_EQ(bits(rest.s1) | bits(rest.s2) | bits(rest.s3) | bits(rest.s4), 0u);

                EXPECT_FALSE(staysAtRest(rest, -0.0f, c));
                EXPECT_FALSE(staysAtRest(rest, 1e-40f, c));
                EXPECT_FALSE(staysAtRest({0.0, 0.0, -0.0, 0.0}, 0.0f, c));
                EXPECT_FALSE(staysAtRest({0.0, 0.0, 0.0, 1e-300}, 0.0f, c));
            }

        std::array<BiquadSection, 4> sections;
        designOutputFilters(sections, rate);
        for (auto section : sections)
        {
            ASSERT_TRUE(section.staysAtRest(0.0f)) << rate;
            EXPECT_EQ(bits(section.process(0.0)) | bits(section.z1) | bits(section.z2), 0u) << rate;
            EXPECT_FALSE(section.staysAtRest(-0.0f));
            section.z2 = -0.0;
            EXPECT_FALSE(section.staysAtRest(0.0f));
        }
    }

    ShortChainCoefficients notANumber;
    notANumber.update(std::nan(""), 0.5f);
    EXPECT_FALSE(staysAtRest(LadderState{}, 0.0f, notANumber));
    ShortChainCoefficients noResonance;
    noResonance.update(dynamicStageGain(700.0, 48000.0), std::nanf(""));
    EXPECT_FALSE(staysAtRest(LadderState{}, 0.0f, noResonance));
    BiquadSection broken;
    broken.setLowPass(std::nan(""), 0.5);
    EXPECT_FALSE(broken.staysAtRest(0.0f));
}
} // namespace ostravel
