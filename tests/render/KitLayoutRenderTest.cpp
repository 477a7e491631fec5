// Debian's kits opened onto the pads and played as a drummer hears them: the demo beat rendered
// through the renderer with its stems, each output on its own, so that what every output plays
// and when is measured where it sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RenderRig.h"
#include "engine/MidiNoteMap.h"
#include "processor/OfflineInstrument.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/StepClock.h"
#include "support/KitFixtures.h"

namespace ostravel
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBars = 2;
constexpr int kMixChannels = 2; // the stems follow the Mix: output k on channel 1 + k

juce::File debianKit(const char* name)
{
    return KitFixtures::debianKitRoot().getChildFile(name);
}

void openKit(OfflineInstrument& processor, const juce::File& kit)
{
    const auto report = processor.instrument().kit().openForeignKit(kit);
    ASSERT_TRUE(report.opened()) << report.message();
}

int outputOf(OfflineInstrument& processor, int slot)
{
    return static_cast<int>(processor.instrument().parameters().value(
               padParameterId(slot, ParameterIds::PadMember::out))) -
           1;
}

float peak(const std::vector<float>& channel, int64_t from, int64_t to)
{
    float highest = 0.0f;
    for (auto i = std::max<int64_t>(0, from); i < std::min<int64_t>(to, static_cast<int64_t>(channel.size()));
         ++i)
        highest = std::max(highest, std::abs(channel[static_cast<size_t>(i)]));
    return highest;
}

// The demo beat as the kit's instrument plays it: where each step of its bars sounds.
struct DemoBeat
{
    Segment segment;
    std::vector<int64_t> stepStarts; // every step of kBars bars, in samples

    explicit DemoBeat(OfflineInstrument& processor)
        : segment(processor.instrument().sequences().copySegment(0))
    {
        const double bpm = processor.instrument().parameters().value(ParameterIds::tempo);
        const double swing = swingFraction(processor.instrument().parameters().value(ParameterIds::swing));
        for (int bar = 0; bar < kBars; ++bar)
            for (int step = 0; step < segment.stepCount(); ++step)
            {
                const double beats = bar * segment.stepCount() / StepClock::stepsPerBeat +
                                     step / StepClock::stepsPerBeat + StepClock::swingOffset(step, swing);
                stepStarts.push_back(static_cast<int64_t>(std::llround(beats * 60.0 / bpm * kRate)));
            }
    }

    bool hit(int row, size_t stepOfBars) const
    {
        return segment.cell(row, static_cast<int>(stepOfBars) % segment.stepCount()) != 0;
    }
};

// The demo beat on `kit`, with the pad `silent` (if any) at level 0.
RenderRig::MemorySink renderDemo(const juce::File& kit, int silent = -1)
{
    RenderPlan plan;
    plan.sampleRate = kRate;
    plan.stems = true;
    SequencePlan sequence;
    sequence.source = SequencePlan::Source::segment;
    sequence.segment = 0;
    sequence.bars = kBars;
    OfflineInstrument tempo;
    sequence.bpm = tempo.instrument().parameters().value(ParameterIds::tempo);
    plan.sequence = sequence;
    return RenderRig::render(plan,
                             [&](OfflineInstrument& processor)
                             {
                                 openKit(processor, kit);
                                 if (silent >= 0)
                                     processor.instrument().parameters().setWithGesture(
                                         padParameterId(silent, ParameterIds::PadMember::level), 0.0f);
                             });
}

struct Hit
{
    int64_t at;
    int slot;
    int velocity = 120;
};

RenderRig::MemorySink renderHits(const juce::File& kit, const std::vector<Hit>& hits)
{
    RenderPlan plan;
    plan.sampleRate = kRate;
    plan.stems = true;
    for (const auto& hit : hits)
        plan.midi.push_back({hit.at, juce::MidiMessage::noteOn(kDrumChannel, kFirstPadNote + hit.slot,
                                                               static_cast<juce::uint8>(hit.velocity))});
    return RenderRig::render(plan, [&](OfflineInstrument& processor) { openKit(processor, kit); });
}

// A sound that starts at `at`: the 10 ms after it louder than the 10 ms before.
bool startsAt(const std::vector<float>& sound, int64_t at)
{
    const auto window = static_cast<int64_t>(0.010 * kRate);
    return peak(sound, at, at + window) > 2.0f * peak(sound, at - window, at) + RenderTiming::silence;
}
} // namespace

// GMRockKit with the demo beat, as the README's first minute has a new user do: the beat's kick,
// snare and hat rows fall on the pads named so, and each of them sounds at exactly its steps,
// on its own output. What a pad plays is what the render loses without it (its level at 0): a
// pad sounds at a step where the output's loss starts there, louder than just before.
TEST(KitLayoutRender, TheDemoBeatPlaysOnThePadsNamedForItsDrums)
{
    const auto kit = debianKit("GMRockKit");
    ASSERT_TRUE(kit.isDirectory()) << "install hydrogen-drumkits (scripts/install-packages.sh)";
    OfflineInstrument processor;
    openKit(processor, kit);
    const DemoBeat beat(processor);
    struct Row
    {
        int row;
        const char* words; // what the pad's name says
    };
    const Row rows[] = {{0, "kick"}, {1, "snare"}, {2, "hat closed"}, {3, "hat open"}};
    for (const auto& [row, words] : rows)
    {
        const auto name = processor.instrument().kit().copySlot(row).name.toLowerCase();
        for (const auto& word : juce::StringArray::fromTokens(words, false))
            EXPECT_TRUE(name.contains(word)) << "row " << row << " plays \"" << name << "\"";
    }
    for (int row = 4; row < kSlotCount; ++row)
        for (int step = 0; step < beat.segment.stepCount(); ++step)
            ASSERT_EQ(beat.segment.cell(row, step), 0) << "the demo beat plays rows 0 to 3";

    const auto full = renderDemo(kit);
    for (int output = 0; output < kVoiceCount; ++output)
    {
        bool holdsTheBeat = false;
        for (const auto& [row, words] : rows)
            holdsTheBeat = holdsTheBeat || outputOf(processor, row) == output;
        if (!holdsTheBeat)
        {
            EXPECT_EQ(RenderRig::firstSound(full.channel(kMixChannels + output)), -1)
                << "output " << output + 1;
        }
    }
    std::printf("step | kick snare closed open (x: the pad sounds there)\n");
    std::vector<juce::String> table(beat.stepStarts.size());
    for (const auto& [row, words] : rows)
    {
        const auto without = renderDemo(kit, row);
        for (int output = 0; output < kVoiceCount; ++output)
        {
            const auto heard = full.channel(kMixChannels + output);
            const auto rest = without.channel(kMixChannels + output);
            std::vector<float> lost(std::max(heard.size(), rest.size()), 0.0f);
            for (size_t i = 0; i < lost.size(); ++i)
                lost[i] = (i < heard.size() ? heard[i] : 0.0f) - (i < rest.size() ? rest[i] : 0.0f);
            for (size_t step = 0; step < beat.stepStarts.size(); ++step)
            {
                const bool sounds = startsAt(lost, beat.stepStarts[step]);
                if (output == outputOf(processor, row))
                    table[step] << (sounds ? "    x" : "    .");
                EXPECT_EQ(sounds, beat.hit(row, step) && output == outputOf(processor, row))
                    << words << " on output " << output + 1 << " at step " << step;
            }
        }
    }
    for (size_t step = 0; step < table.size(); ++step)
        std::printf("%4zu |%s\n", step, table[step].toRawUTF8());
}

// The closed hat cuts the open one ringing, as the foot closing the hats does: after the closed
// hit, their output plays the closed hat alone, sample for sample, while the open hat alone would
// still ring there.
TEST(KitLayoutRender, AClosedHatCutsTheOpenOne)
{
    for (const auto* name : {"GMRockKit", "TR808EmulationKit"})
    {
        SCOPED_TRACE(name);
        OfflineInstrument processor;
        openKit(processor, debianKit(name));
        const int closed = 2;
        const int open = 3;
        ASSERT_TRUE(processor.instrument().kit().copySlot(closed).name.containsIgnoreCase("closed"));
        ASSERT_TRUE(processor.instrument().kit().copySlot(open).name.containsIgnoreCase("open"));
        const int output = outputOf(processor, open);
        ASSERT_EQ(outputOf(processor, closed), output);

        const auto at = static_cast<int64_t>(0.1 * kRate);
        const auto both =
            renderHits(debianKit(name), {{0, open}, {at, closed}}).channel(kMixChannels + output);
        const auto closedAlone = renderHits(debianKit(name), {{at, closed}}).channel(kMixChannels + output);
        const auto openAlone = renderHits(debianKit(name), {{0, open}}).channel(kMixChannels + output);
        const auto after = at + static_cast<int64_t>(0.005 * kRate);
        const auto until = at + static_cast<int64_t>(0.200 * kRate);
        ASSERT_EQ(both.size(), closedAlone.size()) << "the closed hat's end is the render's";
        float difference = 0.0f;
        for (auto i = after; i < static_cast<int64_t>(both.size()); ++i)
            difference = std::max(
                difference, std::abs(both[static_cast<size_t>(i)] - closedAlone[static_cast<size_t>(i)]));
        const float ringing = peak(openAlone, after, until);
        std::printf(
            "%s: the open hat alone peaks %.4f, and %.4f (%.1f dB) from 5 to 200 ms after the closed hit; "
            "with the closed hit the output is %.6f from the closed hat alone\n",
            name, peak(openAlone, 0, at), ringing,
            juce::Decibels::gainToDecibels(ringing / peak(openAlone, 0, at)), difference);
        EXPECT_GT(ringing, 0.1f * peak(openAlone, 0, at)) << "the open hat rings on by itself";
        EXPECT_LE(difference, RenderTiming::silence);
    }
}

// Heard as a drummer: in the demo beat the kick sounds as loud as on its own (no hat cuts it),
// and the hats as loud as they sound alone on their output: not swept down by the filter of
// outputs 1 and 2. The peaks per stem are printed.
TEST(KitLayoutRender, TheKickIsHeardUnderTheHatsAndTheHatsAreOpen)
{
    for (const auto* name : {"TR808EmulationKit", "GMRockKit"})
    {
        SCOPED_TRACE(name);
        const auto kit = debianKit(name);
        OfflineInstrument processor;
        openKit(processor, kit);
        const DemoBeat beat(processor);
        const auto sink = renderDemo(kit);
        std::printf("%s stems' peaks:", name);
        for (int output = 0; output < kVoiceCount; ++output)
            std::printf(" %d: %.4f", output + 1,
                        peak(sink.channel(kMixChannels + output), 0, static_cast<int64_t>(sink.length)));
        std::printf("\n");

        const int kickOutput = outputOf(processor, 0);
        const int hatOutput = outputOf(processor, 2);
        EXPECT_NE(kickOutput, hatOutput);
        EXPECT_GE(hatOutput, 2) << "the hats are not behind the sweeping filter";
        // The first kick and the first closed hat, each as it sounds in the beat and alone, at the
        // beat's velocity.
        const auto kickAlone =
            renderHits(kit, {{0, 0, beat.segment.cell(0, 0)}}).channel(kMixChannels + kickOutput);
        const auto hatAlone =
            renderHits(kit, {{0, 2, beat.segment.cell(2, 0)}}).channel(kMixChannels + hatOutput);
        const auto nextKick = beat.stepStarts[6];
        const auto nextHat = beat.stepStarts[2];
        const float kickInBeat = peak(sink.channel(kMixChannels + kickOutput), 0, nextKick);
        const float hatInBeat = peak(sink.channel(kMixChannels + hatOutput), 0, nextHat);
        std::printf("%s: kick %.4f in the beat, %.4f alone; closed hat %.4f in the beat, %.4f alone\n", name,
                    kickInBeat, peak(kickAlone, 0, nextKick), hatInBeat, peak(hatAlone, 0, nextHat));
        EXPECT_NEAR(kickInBeat, peak(kickAlone, 0, nextKick), 0.01f * kickInBeat) << "nothing cuts the kick";
        EXPECT_NEAR(hatInBeat, peak(hatAlone, 0, nextHat), 0.01f * hatInBeat) << "nothing cuts the hat";

        // The same hat behind the filter that sweeps down after every hit, where pad k's own
        // output would have put it.
        RenderPlan plan;
        plan.sampleRate = kRate;
        plan.stems = true;
        plan.midi.push_back(
            {0, juce::MidiMessage::noteOn(kDrumChannel, kFirstPadNote + 2,
                                          static_cast<juce::uint8>(beat.segment.cell(2, 0)))});
        const auto swept = RenderRig::render(plan,
                                             [&](OfflineInstrument& behind)
                                             {
                                                 openKit(behind, kit);
                                                 behind.instrument().parameters().setWithGesture(
                                                     padParameterId(2, ParameterIds::PadMember::out), 1.0f);
                                             });
        const float hatSwept = peak(swept.channel(kMixChannels), 0, nextHat);
        std::printf("%s: the closed hat on output 1 would peak %.4f (%.1f dB)\n", name, hatSwept,
                    juce::Decibels::gainToDecibels(hatSwept / hatInBeat));
        EXPECT_LT(hatSwept, 0.7f * hatInBeat) << "output " << hatOutput + 1 << " keeps the hat open";
    }
}
} // namespace ostravel
