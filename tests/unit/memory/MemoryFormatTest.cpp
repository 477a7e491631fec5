#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "memory/MemoryFormat.h"

namespace ostravel
{

namespace
{
std::vector<float> constant(size_t length, float value)
{
    return std::vector<float>(length, value);
}

std::vector<float> sine(double hz, double rate, size_t length, double amplitude)
{
    std::vector<float> samples(length);
    for (size_t n = 0; n < length; ++n)
        samples[n] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(n) / rate));
    return samples;
}

// Peak level of the second half of a converted sample, as a fraction of full scale.
double settledPeak(const std::vector<int16_t>& converted)
{
    int peak = 0;
    for (size_t i = converted.size() / 2; i < converted.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(converted[i])));
    return peak / 2048.0;
}

double cascadeGain(const std::array<BiquadSection, 3>& sections, double hz, double rate)
{
    const std::complex<double> zi = std::polar(1.0, -2.0 * M_PI * hz / rate);
    double gain = 1.0;
    for (const auto& s : sections)
        gain *= std::abs((s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi));
    return gain;
}
} // namespace

TEST(MemoryFormat, QuantisesToTwelveBits)
{
    const std::pair<double, int> cases[] = {
        {1.0, 2047},
        {-1.0, -2048},
        {0.5, 1024},
        {-0.5, -1024},
        {0.0, 0},
        {1.7, 2047},
        {-3.0, -2048},
        {0.25 / 2048.0, 0},
        {0.5 / 2048.0, 1},
        {-0.5 / 2048.0, -1},
        {1.5 / 2048.0, 2}, // halves go away from zero
        {std::numeric_limits<double>::infinity(), 2047},
        {-std::numeric_limits<double>::infinity(), -2048},
        {std::nan(""), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(quantizeTo12Bit(value), expected) << value;
}

TEST(MemoryFormat, AntiAliasFilterIsASixthOrderButterworth)
{
    std::array<BiquadSection, 3> sections;
    sections[1].z1 = 5.0;
    designAntiAliasFilter(11000.0, 48000.0, sections);

    EXPECT_EQ(sections[1].z1, 0.0);
    EXPECT_NEAR(cascadeGain(sections, 0.0, 48000.0), 1.0, 1e-12);
    EXPECT_NEAR(cascadeGain(sections, 11000.0, 48000.0), 1.0 / std::sqrt(2.0), 1e-9);
    // Well below the cutoff the response is flat; an octave above it the roll-off is steep.
    EXPECT_NEAR(cascadeGain(sections, 2000.0, 48000.0), 1.0, 1e-4);
    EXPECT_LT(cascadeGain(sections, 20000.0, 48000.0), 0.01);

    // The cookbook sections carry the Butterworth qualities: each section's gain at the
    // cutoff equals its Q.
    const double qualities[] = {0.5176380902050415, 0.7071067811865476, 1.9318516525781366};
    for (size_t k = 0; k < 3; ++k)
    {
        std::array<BiquadSection, 3> one{sections[k], BiquadSection{}, BiquadSection{}};
        EXPECT_NEAR(cascadeGain(one, 11000.0, 48000.0), qualities[k], 1e-9) << k;
    }
}

TEST(MemoryFormat, CutoffFollowsSpeedAndSourceRate)
{
    EXPECT_DOUBLE_EQ(antiAliasCutoff(48000.0, 1.0), 11000.0);
    EXPECT_DOUBLE_EQ(antiAliasCutoff(48000.0, 2.0), 5500.0);
    EXPECT_DOUBLE_EQ(antiAliasCutoff(48000.0, 0.5), 21600.0); // 0.45 x 48000, not 22000
    EXPECT_DOUBLE_EQ(antiAliasCutoff(22050.0, 1.0), 9922.5);
}

TEST(MemoryFormat, ConvertedLengths)
{
    struct Case
    {
        size_t sourceLength;
        double rate;
        double speed;
        size_t expected;
    };
    const Case cases[] = {
        {24000, 48000.0, 1.0, 13020},  {14400, 48000.0, 1.0, 7812},  {31200, 48000.0, 1.0, 16926},
        {24000, 48000.0, 2.0, 6510},   {60000, 48000.0, 0.5, 65100}, {59999, 48000.0, 0.5, 65098},
        {480000, 48000.0, 1.0, 65100}, {44100, 44100.0, 1.0, 26040}, {44100, 44100.0, 2.0, 13020},
        {44100, 44100.0, 0.5, 52080},  {1, 48000.0, 1.0, 0},         {2, 48000.0, 1.0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertToMemory(constant(c.sourceLength, 0.1f), c.rate, c.speed, 1.0).size(), c.expected)
            << c.sourceLength << " at " << c.rate << " speed " << c.speed;
}

TEST(MemoryFormat, SettledConstantsAndClipping)
{
    const auto full = convertToMemory(constant(48000, 1.0f), 48000.0, 1.0, 1.0);
    const auto negative = convertToMemory(constant(48000, -1.0f), 48000.0, 1.0, 1.0);
    const auto half = convertToMemory(constant(48000, 0.5f), 48000.0, 1.0, 1.0);
    const auto boosted = convertToMemory(constant(48000, 0.6f), 48000.0, 1.0, 2.0); // gain before the filter
    for (size_t i = 20000; i < full.size(); ++i)
    {
        ASSERT_EQ(full[i], 2047) << i;
        ASSERT_EQ(negative[i], -2048) << i;
        ASSERT_EQ(half[i], 1024) << i;
        ASSERT_EQ(boosted[i], 2047) << i;
    }
    // The filter starts from rest: the first value is the filtered first sample, not the source.
    EXPECT_LT(full[0], 100);
}

TEST(MemoryFormat, SpeedMovesTheCutoffWithThePitch)
{
    // At speed 2 the cutoff is 5500 Hz in the source: a 5500 Hz tone comes out about 3 dB down
    // (linear interpolation costs a little more), a tone well below passes, one an octave
    // higher is cut.
    const auto atCutoff = convertToMemory(sine(5500.0, 48000.0, 48000, 0.5), 48000.0, 2.0, 1.0);
    const auto below = convertToMemory(sine(2500.0, 48000.0, 48000, 0.5), 48000.0, 2.0, 1.0);
    const auto above = convertToMemory(sine(11000.0, 48000.0, 48000, 0.5), 48000.0, 2.0, 1.0);
    EXPECT_NEAR(settledPeak(atCutoff) / 0.5, 0.707, 0.06);
    EXPECT_GT(settledPeak(below) / 0.5, 0.95);
    EXPECT_LT(settledPeak(above) / 0.5, 0.03);

    // The same 5500 Hz tone at speed 1 sits far below the 11 kHz cutoff.
    const auto normal = convertToMemory(sine(5500.0, 48000.0, 48000, 0.5), 48000.0, 1.0, 1.0);
    EXPECT_GT(settledPeak(normal) / 0.5, 0.9);
}

TEST(MemoryFormat, InterpolatesLinearlyBetweenFilteredValues)
{
    // A ramp passes the low-pass as a ramp (delayed by its group delay). At a source rate of
    // 13020 Hz every other converted value lies halfway between two source values, so the
    // converted ramp rises in equal steps; holding or rounding positions would rise in stairs.
    std::vector<float> ramp(400);
    for (size_t n = 0; n < ramp.size(); ++n)
        ramp[n] = -0.8f + 1.6f * static_cast<float>(n) / 400.0f;
    const auto converted = convertToMemory(ramp, 13020.0, 1.0, 1.0);
    ASSERT_EQ(converted.size(), 800u);
    for (size_t j = 200; j + 2 < converted.size(); j += 2)
    {
        const int rise1 = converted[j + 1] - converted[j];
        const int rise2 = converted[j + 2] - converted[j + 1];
        EXPECT_GE(rise1, 3) << j;
        EXPECT_LE(std::abs(rise1 - rise2), 1) << j;
    }
}

TEST(MemoryFormat, UnusableInputGivesNoValuesOrACleanResult)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const auto source = constant(4800, 0.5f);

    struct Case
    {
        const char* what;
        double rate;
        double speed;
    };
    const Case empties[] = {
        {"rate 0", 0.0, 1.0},        {"negative rate", -48000.0, 1.0}, {"NaN rate", nan, 1.0},
        {"infinite rate", inf, 1.0}, {"speed 0", 48000.0, 0.0},        {"negative speed", 48000.0, -1.0},
        {"NaN speed", 48000.0, nan}, {"infinite speed", 48000.0, inf}, {"tiny rate", 1e-300, 1.0},
    };
    for (const auto& c : empties)
    {
        const auto converted = convertToMemory(source, c.rate, c.speed, 1.0);
        EXPECT_TRUE(converted.empty() || converted.size() == 65100u) << c.what;
        for (auto v : converted)
            ASSERT_TRUE(v >= -2048 && v <= 2047) << c.what;
    }
    EXPECT_TRUE(convertToMemory(source, 0.0, 1.0, 1.0).empty());
    EXPECT_TRUE(convertToMemory(source, 48000.0, nan, 1.0).empty());
    EXPECT_TRUE(convertToMemory(std::vector<float>{}, 48000.0, 1.0, 1.0).empty());
    EXPECT_TRUE(convertToMemory(nullptr, 100, 48000.0, 1.0, 1.0).empty());

    auto withNaN = source;
    withNaN[100] = std::nanf("");
    withNaN[200] = std::numeric_limits<float>::infinity();
    for (double gain : {1.0, nan, inf})
    {
        const auto converted = convertToMemory(withNaN, 48000.0, 1.0, gain);
        EXPECT_EQ(converted.size(), 2604u);
        for (auto v : converted)
            ASSERT_TRUE(v >= -2048 && v <= 2047);
    }
}
} // namespace ostravel
