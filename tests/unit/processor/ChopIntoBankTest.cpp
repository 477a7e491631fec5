#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "memory/ChopOnsets.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/ChopPattern.h"
#include "sequencer/StepClock.h"
#include "support/AudioFileFixtures.h"
#include "support/InstrumentWithFiles.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

using namespace ostravel;
using StateTestKit::stateOf;

namespace
{
constexpr double kFileRate = InstrumentWithFiles::recordingRate;

// A bar of a break built from the demo kit's kick, snare and hat (pads 0 to 2): `pads[k]` starts at
// sixteenth `steps[k]` of a bar at `tempo` BPM (straight), each held at its memory rate by
// repeating values; then a tail of silence.
struct Break
{
    juce::AudioBuffer<float> audio;
    std::vector<int64_t> onsets; // frames

    Break(double tempo, const std::vector<int>& steps, const std::vector<int>& pads, double tailSeconds)
    {
        StandaloneInstrument demo;
        const double sixteenth = 60.0 / tempo / 4.0;
        const auto length = static_cast<int>(std::lround((16 * sixteenth + tailSeconds) * kFileRate));
        audio.setSize(1, length);
        audio.clear();
        for (size_t k = 0; k < steps.size(); ++k)
        {
            const auto onset =
                static_cast<int64_t>(std::lround(static_cast<double>(steps[k]) * sixteenth * kFileRate));
            onsets.push_back(onset);
            const auto samples = demo->kit().copySlot(pads[k]).samples;
            for (int64_t i = onset; i < length; ++i)
            {
                const auto source = static_cast<size_t>(static_cast<double>(i - onset) * 26040.0 / kFileRate);
                if (source >= samples.size())
                    break;
                // Later hits cut earlier ones off, as a drummer's next stroke does in a mix.
                audio.setSample(0, static_cast<int>(i), static_cast<float>(samples[source]) / 2048.0f * 0.8f);
            }
        }
    }
};

constexpr int64_t fiveMs = static_cast<int64_t>(0.005 * kFileRate);
const std::vector<double> swingChoices(swingTable.begin(), swingTable.end());
} // namespace

TEST(ChopPattern, ChoosesTheBarsThatPutTheTempoInRangeAndTheNearestSteps)
{
    struct Case
    {
        double length;
        std::vector<double> starts;
        double swing;
        int bars;
        double tempo;
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        {2.0, {0.0, 0.5, 1.0, 1.5}, 0.5, 1, 120.0, {0, 4, 8, 12}},
        // 75 or 150 BPM: 150 lies nearer 120.
        {3.2, {0.0, 0.8, 1.6}, 0.5, 2, 150.0, {0, 8, 16}},
        {8.0, {0.0, 2.0, 7.9}, 0.5, 4, 120.0, {0, 16, 63}},
        // With swing 0.58 the second sixteenth of a beat lies at 0.29 of it.
        {2.0, {0.29 * 0.5, 0.5 * 0.5, 0.58 * 0.5}, 0.58, 1, 120.0, {1, 2, 2}},
        // Just before the end: the first step of the next pass.
        {2.0, {1.99}, 0.5, 1, 120.0, {0}},
    };
    for (const auto& c : cases)
    {
        const auto pattern = planChopPattern(c.starts, c.length, c.swing);
        ASSERT_TRUE(pattern.has_value()) << c.length;
        EXPECT_EQ(pattern->bars, c.bars) << c.length;
        EXPECT_DOUBLE_EQ(pattern->tempo, c.tempo) << c.length;
        EXPECT_EQ(pattern->steps, c.steps) << c.length;
    }
    // 240, 480 and 960 BPM, or 30, 60 and 120 with the first two out of range but 4 bars not.
    EXPECT_FALSE(planChopPattern({0.0}, 1.0, 0.58).has_value());
    EXPECT_FALSE(planChopPattern({0.0}, 20.0, 0.58).has_value());
    EXPECT_FALSE(planChopPattern({0.0}, 0.0, 0.58).has_value());
}

// The tempo from the hits' spacing, checked against the length: whole bars from the start (a rest
// before the first hit included) take the length's tempo; otherwise the hits' own, from the first.
TEST(ChopPattern, TakesTheTempoFromTheHitsCheckedAgainstTheLength)
{
    const double sixteenth = 60.0 / 115.0 / 4.0;
    const auto at = [&](std::vector<int> steps, double shift)
    {
        std::vector<double> seconds;
        for (const int step : steps)
            seconds.push_back(shift + step * sixteenth);
        return seconds;
    };
    struct Case
    {
        std::vector<double> hits;
        double length;
        ChopPattern::TempoSource source;
        int bars;
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        // One bar, exactly.
        {at({0, 3, 4, 6, 8, 11, 12, 14}, 0.0),
         16 * sixteenth,
         ChopPattern::TempoSource::length,
         1,
         {0, 3, 4, 6, 8, 11, 12, 14}},
        // Half a bar of rest, then the hits: placed from the file's start.
        {at({8, 10, 11, 14}, 0.0), 16 * sixteenth, ChopPattern::TempoSource::length, 1, {8, 10, 11, 14}},
        // A tail of 0.4 s after one bar: the hits' tempo, from the first hit.
        {at({0, 2, 4, 7, 8, 10, 12, 15}, 0.0),
         16 * sixteenth + 0.4,
         ChopPattern::TempoSource::hits,
         1,
         {0, 2, 4, 7, 8, 10, 12, 15}},
        // Slices that start 2.5 ms before their hits, but the first, which the file's start cuts
        // short: the tempo still comes out exact.
        {[&]
         {
             auto early = at({0, 2, 4, 7, 8, 10, 12, 15}, -0.0025);
             early.front() = 0.0;
             return early;
         }(),
         16 * sixteenth + 0.4,
         ChopPattern::TempoSource::hits,
         1,
         {0, 2, 4, 7, 8, 10, 12, 15}},
        // A bar and a half of hits after 0.1 s of lead-in, with a tail: two bars from the first hit.
        {at({0, 4, 8, 12, 16, 18, 20, 23}, 0.1),
         2.4,
         ChopPattern::TempoSource::hits,
         2,
         {0, 4, 8, 12, 16, 18, 20, 23}},
    };
    for (const auto& c : cases)
    {
        const auto pattern = planChopFromHits(c.hits, c.length, swingChoices, 0.58);
        ASSERT_TRUE(pattern.has_value()) << c.length;
        EXPECT_EQ(pattern->source, c.source) << c.length;
        EXPECT_NEAR(pattern->tempo, 115.0, 1e-6) << c.length;
        EXPECT_EQ(pattern->bars, c.bars) << c.length;
        EXPECT_EQ(pattern->steps, c.steps) << c.length;
    }
    // Quarters: also on the sixteenths of 3/4, 5/4 and 3/2 of their tempo; they are read as quarters.
    EXPECT_NEAR(tempoOfHits({0.0, 0.6, 1.2, 1.8}).value_or(0.0), 100.0, 1e-6);
    EXPECT_FALSE(tempoOfHits({0.5}).has_value());
}

// The swing of the hits between beats, measured and set to the nearest choice: each plays on its
// step at that swing. Hits on beats alone keep the swing they are given.
TEST(ChopPattern, MeasuresTheSwingOfTheHitsAndPlacesThemWithTheNearestChoice)
{
    const double beat = 60.0 / 100.0;
    struct Case
    {
        double swing;           // of the hits
        std::vector<int> steps; // their sixteenths
        std::optional<double> measured;
        double chosen;
    };
    const std::vector<Case> cases{
        {0.5, {0, 2, 4, 6, 8, 10, 12, 14}, 0.5, 0.5},    {0.58, {0, 2, 4, 6, 8, 10, 12, 14}, 0.58, 0.58},
        {0.6, {0, 3, 4, 6, 8, 9, 12, 15}, 0.6, 0.58},    {0.645, {0, 1, 4, 6, 8, 10, 12, 13}, 0.645, 0.63},
        {0.71, {0, 2, 3, 4, 8, 10, 12, 14}, 0.71, 0.71}, {0.5, {0, 4, 8, 12}, std::nullopt, 0.54},
    };
    for (const auto& c : cases)
    {
        std::vector<double> hits;
        for (const int step : c.steps)
            hits.push_back((step / 4 + StepClock::swingOffset(step, c.swing)) * beat);
        const auto pattern = planChopFromHits(hits, 4 * beat, swingChoices, 0.54);
        ASSERT_TRUE(pattern.has_value()) << c.swing;
        EXPECT_EQ(pattern->source, ChopPattern::TempoSource::length) << c.swing;
        EXPECT_NEAR(pattern->tempo, 100.0, 1e-9) << c.swing;
        ASSERT_EQ(pattern->measuredSwing.has_value(), c.measured.has_value()) << c.swing;
        EXPECT_NEAR(pattern->measuredSwing.value_or(0.0), c.measured.value_or(0.0), 1e-9) << c.swing;
        EXPECT_EQ(pattern->swing, c.chosen) << c.swing;
        EXPECT_EQ(pattern->steps, c.steps) << c.swing;
    }
}

TEST(ChopOnsets, FindsEveryHitOfABreakWithinFiveMilliseconds)
{
    for (const double tempo : {85.0, 100.0, 128.0, 170.0})
    {
        const Break drums(tempo, {0, 3, 4, 6, 8, 10, 11, 14}, {0, 2, 1, 2, 0, 2, 0, 1}, 0.4);
        const std::vector<float> mono(drums.audio.getReadPointer(0),
                                      drums.audio.getReadPointer(0) + drums.audio.getNumSamples());
        const auto onsets = findOnsets(mono, kFileRate);
        ASSERT_EQ(onsets.size(), drums.onsets.size()) << tempo;
        for (size_t k = 0; k < onsets.size(); ++k)
            EXPECT_LE(std::abs(onsets[k] - drums.onsets[k]), fiveMs) << tempo << " hit " << k;
    }
    EXPECT_TRUE(findOnsets(std::vector<float>(44100, 0.0f), kFileRate).empty());
}

class ChopIntoBank : public InstrumentWithFiles
{
};

// A break chopped across bank B: eight named pads, a segment that plays each slice on its step
// at the tempo that plays the bar back in time, and one undo that gives back the state's bytes.
TEST_F(ChopIntoBank, SlicesABreakAcrossABankWithASegmentThatPlaysItBackInTime)
{
    const std::vector<int> steps{0, 2, 4, 7, 8, 10, 12, 14};
    const Break drums(96.0, steps, {0, 2, 1, 2, 0, 2, 1, 2}, 0.0);
    const auto file = write("amen", drums.audio);
    rig.set("pattern", 5.0f);
    const auto before = stateOf(rig.instrument());

    const auto report = rig.instrument().kit().chopIntoBank(1, file, false);
    ASSERT_TRUE(report.stored()) << report.message();
    // A straight break: the kit's swing of 58 % would play its off-beats late.
    EXPECT_EQ(report.message(),
              "Chopped amen.wav into 8 slices at 96.0 BPM, the tempo of its length; its swing "
              "measures 50%, so the kit's swing went from 58% to 50%.");
    EXPECT_EQ(rig.instrument().parameters().value("swing"), 0.0f);
    ASSERT_EQ(report.sliceStarts.size(), 8u);
    for (size_t k = 0; k < 8; ++k)
    {
        EXPECT_LE(std::abs(report.sliceStarts[k] - drums.onsets[k]), fiveMs) << k;
        EXPECT_EQ(rig.instrument().kit().copySlot(8 + static_cast<int>(k)).name,
                  "amen " + juce::String(k + 1));
    }
    EXPECT_NEAR(rig.instrument().parameters().value("tempo"), 96.0f, 0.05f);

    const auto segment = rig.instrument().sequences().copySegment(5);
    EXPECT_EQ(segment.bars, 1);
    for (int pad = 0; pad < 8; ++pad)
        for (int step = 0; step < Segment::maxSteps; ++step)
            EXPECT_EQ(segment.cell(8 + pad, step), step == steps[static_cast<size_t>(pad)] ? 127 : 0) << pad;

    // RUN: each slice's pad starts on its step.
    rig.set("pattern", 5.0f);
    rig.instrument().sequences().setRunRequested(true);
    const double samplesPerBeat = 48000.0 * 60.0 / 96.0;
    const int block = 32;
    std::vector<int> firstStart(8, -1);
    for (int n = 0; n < static_cast<int>(4 * samplesPerBeat) - block; n += block)
    {
        rig.render(block);
        for (const auto& voice : rig.instrument().audio().copyVoices())
            if (voice.active && voice.pad >= 8 && voice.pad < 16 &&
                firstStart[static_cast<size_t>(voice.pad - 8)] < 0)
                firstStart[static_cast<size_t>(voice.pad - 8)] = n;
    }
    const double swing = swingTable[0];
    for (size_t k = 0; k < 8; ++k)
    {
        const int step = steps[k];
        const double beat =
            static_cast<double>(step / StepClock::stepsPerBeat) + StepClock::swingOffset(step, swing);
        EXPECT_NEAR(static_cast<double>(firstStart[k]), beat * samplesPerBeat, block + 1) << k;
    }

    rig.instrument().sequences().setRunRequested(false);
    rig.render(block);
    EXPECT_EQ(rig.instrument().edits().undoEdit().message(), "Undone: chop amen.wav.");
    EXPECT_EQ(stateOf(rig.instrument()), before);
}

TEST_F(ChopIntoBank, EqualSlicesDivideTheFileIntoEight)
{
    const Break drums(120.0, {0, 5, 9}, {0, 1, 2}, 0.0);
    const auto report = rig.instrument().kit().chopIntoBank(2, write("loop", drums.audio), true);
    ASSERT_TRUE(report.stored()) << report.message();
    const auto length = static_cast<int64_t>(drums.audio.getNumSamples());
    ASSERT_EQ(report.sliceStarts.size(), 8u);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(report.sliceStarts[static_cast<size_t>(k)], length * k / 8);
    ASSERT_TRUE(report.pattern.has_value());
    EXPECT_EQ(report.pattern->steps, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(rig.instrument().kit().copySlot(23).name, "loop 8");
}

// Whatever goes wrong, the kit, the sequences and the parameters stay exactly as they were.
TEST_F(ChopIntoBank, BadInputAndAFullMemoryChangeNothing)
{
    juce::AudioBuffer<float> silent(1, 44100);
    silent.clear();
    juce::AudioBuffer<float> whisper(1, 44100);
    for (int i = 0; i < whisper.getNumSamples(); ++i)
        whisper.setSample(0, i, 1e-5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05)));
    const Break drums(100.0, {0, 4, 8, 12}, {0, 1, 2, 1}, 0.0);

    // An empty memory (the demo kit lives in bank A).
    for (int slot = 0; slot < 8; ++slot)
        rig.instrument().kit().deleteSample(slot);
    const auto before = stateOf(rig.instrument());

    struct Case
    {
        juce::File file;
        juce::String message;
    };
    const std::vector<Case> cases{
        {scratch.writeBytes("junk.wav", juce::MemoryBlock("not audio", 9)),
         "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {write("silence", silent), "silence.wav is silent: nothing to chop."},
        {write("whisper", whisper), "No onset found in whisper.wav: nothing to chop."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(rig.instrument().kit().chopIntoBank(0, c.file, false).message(), c.message);
        EXPECT_EQ(stateOf(rig.instrument()), before) << c.message;
    }

    // Every zone nearly full, so that the slices cannot all fit: nothing is stored.
    const auto longSound = AudioFileFixtures::makeAudio(
        1, 110000, [](int, int i) { return static_cast<float>(i % 40) / 80.0f; });
    const auto longFile = write("long", longSound);
    for (int slot = 16; slot < 20; ++slot)
        ASSERT_TRUE(rig.instrument().kit().importAudioFile(slot, longFile).stored());
    const auto full = stateOf(rig.instrument());
    const auto report = rig.instrument().kit().chopIntoBank(0, write("drums", drums.audio), false);
    EXPECT_FALSE(report.stored());
    EXPECT_EQ(report.message(), "No single 2.5s zone has enough free memory. Trim or delete another sample.");
    EXPECT_EQ(stateOf(rig.instrument()), full);
}
