#include <gtest/gtest.h>

#include "RenderRig.h"
#include "processor/parameters/ParameterIds.h"
#include "sequencer/StepClock.h"
#include "support/KitDocument.h"
#include "support/SyntheticSamples.h"
#include "support/VoiceRestarts.h"

namespace ostravel
{

namespace
{
constexpr int kMixLeft = 0;
constexpr int kChannel1 = 2; // "Channel 1" in the rendered audio

RenderPlan demoPlan(double rate, int blockSize, int bars, double bpm = 120.0)
{
    RenderPlan plan;
    plan.sampleRate = rate;
    plan.blockSize = blockSize;
    plan.stems = true;
    SequencePlan sequence;
    sequence.source = SequencePlan::Source::segment;
    sequence.segment = 0;
    sequence.bpm = bpm;
    sequence.bars = bars;
    plan.sequence = sequence;
    return plan;
}

void directOutputsUnfiltered(OfflineInstrument& processor)
{
    processor.instrument().parameters().setWithGesture(ParameterIds::directRaw, 1.0f);
}

// The samples at which the step clock fires the kick's steps, worked out exactly: with the
// default swing of 58% the four sixteenths of a beat lie at 0, 29, 58 and 79 hundredths of it,
// and a step fires on the first sample at or after its time.
std::vector<int64_t> kickSamples(const Segment& segment, int bars, int64_t rate, int64_t bpm)
{
    const int swing = 58;
    const int hundredths[] = {0, swing / 2, swing, swing + (100 - swing) / 2};
    std::vector<int64_t> samples;
    for (int bar = 0; bar < bars; ++bar)
        for (int step = 0; step < segment.stepCount(); ++step)
            if (segment.cell(0, step) != 0)
            {
                const int64_t hundredthsOfBeats = 400 * bar + 100 * (step / 4) + hundredths[step % 4];
                const int64_t numerator = hundredthsOfBeats * rate * 60;
                const int64_t denominator = bpm * 100;
                samples.push_back((numerator + denominator - 1) / denominator);
            }
    return samples;
}

// The demo render at 120 BPM and 48 kHz, and one at 126 BPM at the memory rate, where a beat
// lasts exactly 12400 samples and steps fall on samples that rounding could move by one.
struct TimingCase
{
    int rate;
    int bpm;
};
constexpr TimingCase kTimingCases[] = {{48000, 120}, {26040, 126}};
} // namespace

// At 26040 Hz every sample is a memory tick, so a hit shows on the very sample it fires; at
// 48000 Hz it shows on the first tick at or after it.
TEST(RenderTiming, DemoKickPlaysOnChannelOneAtTheStepClocksSamples)
{
    for (const auto& timing : kTimingCases)
    {
        SCOPED_TRACE(timing.rate);
        constexpr int bars = 2;
        OfflineInstrument reference;
        const auto expected =
            kickSamples(reference.instrument().sequences().copySegment(0), bars, timing.rate, timing.bpm);
        ASSERT_EQ(expected.size(), 8u) << "the demo kick plays four steps a bar";

        const auto sink =
            RenderRig::render(demoPlan(timing.rate, 512, bars, timing.bpm), directOutputsUnfiltered);
        const auto kick = sink.channel(kChannel1);
        const auto ticks = VoiceRestarts::tickSamples(kick.size(), timing.rate);
        const auto found = VoiceRestarts::find(kick, ticks);

        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i], VoiceRestarts::firstTickFrom(ticks, static_cast<size_t>(expected[i])))
                << "hit " << i << " expected at sample " << expected[i];
    }
}

TEST(RenderTiming, RendersAreBitIdenticalAgainAndForEveryBlockSize)
{
    for (const auto& timing : kTimingCases)
    {
        SCOPED_TRACE(timing.rate);
        // Four bars of the demo segment with MIDI notes on and around block boundaries.
        auto plan = demoPlan(timing.rate, 512, 4, timing.bpm);
        const std::pair<int64_t, int> notes[] = {{0, 40}, {511, 41}, {512, 42}, {1000, 36}, {100001, 43}};
        for (const auto& [sample, note] : notes)
            plan.midi.push_back({sample, juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(90))});

        const auto first = RenderRig::render(plan);
        ASSERT_GT(first.length, sequenceEnd(plan)) << "the render holds the four bars and a tail";
        ASSERT_GT(first.audio.getMagnitude(kMixLeft, 0, first.length), 0.01f);
        EXPECT_TRUE(RenderRig::render(plan).sameAs(first)) << "a second render differs";

        for (const int blockSize : {1, 37})
        {
            plan.blockSize = blockSize;
            EXPECT_TRUE(RenderRig::render(plan).sameAs(first)) << "block size " << blockSize;
        }
    }
}

// A kit of two pads: a short burst on "Channel 1" and a sound that never ends on "Channel 2".
void burstAndDrone(OfflineInstrument& processor)
{
    KitDocument kit(processor.instrument());
    kit.emptyAll()
        .place(0, SyntheticSamples::constant(100, 1000), "Burst", 0)
        .place(1, SyntheticSamples::constant(1000, 500), "Drone", 1);
    auto& segment = kit.segment(5);
    segment.cells.fill(0);
    segment.bars = 1;
    segment.cell(0, 0) = 127;
    segment.cell(0, 8) = 127;
    segment.cell(1, 0) = 127;
    kit.restoreInto(processor.instrument());
    processor.instrument().parameters().setWithGesture("p1_loop", 1.0f);
    processor.instrument().parameters().setWithGesture(ParameterIds::directRaw, 1.0f);
}

TEST(RenderTiming, TheSequenceEndsWithItsLastBarAndTheTailRingsForFiveSecondsAtMost)
{
    // At the memory rate every sample is a tick: a hit sounds on the sample it fires.
    // One bar at 120 BPM is two seconds; a MIDI note for an empty pad comes a little later.
    auto plan = demoPlan(26040.0, 512, 1);
    plan.sequence->segment = 5;
    constexpr int64_t lastNote = 2 * 26040 + 1000;
    plan.midi.push_back({lastNote, juce::MidiMessage::noteOn(1, 38, static_cast<juce::uint8>(100))});
    const auto sink = RenderRig::render(plan, burstAndDrone);

    // The drone never falls silent, so the whole tail of five seconds follows the last note.
    EXPECT_EQ(sink.length, lastNote + 1 + 5 * 26040);
    const auto burst = sink.channel(kChannel1);
    std::vector<int64_t> onsets;
    for (size_t i = 0; i < burst.size(); ++i)
        if (burst[i] != 0.0f && (i == 0 || burst[i - 1] == 0.0f))
            onsets.push_back(static_cast<int64_t>(i));
    EXPECT_EQ(onsets, (std::vector<int64_t>{0, 26040}))
        << "the step at the start of the next bar must not play";
    EXPECT_NE(sink.channel(kChannel1 + 1).back(), 0.0f) << "the drone rings to the end";
}

TEST(RenderTiming, TheTailEndsWhereTheLastSoundFallsSilent)
{
    RenderPlan plan;
    plan.stems = false;
    plan.midi.push_back({1000, juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(127))});
    const auto sink = RenderRig::render(plan, burstAndDrone);

    // The burst: 100 memory samples at 26040 Hz, about 184 host samples after the note, then
    // the output filters ring down.
    ASSERT_GT(sink.length, 1000 + 150);
    EXPECT_LT(sink.length, 1000 + 48000);
    EXPECT_GE(std::abs(sink.audio.getSample(kMixLeft, sink.length - 1)), RenderTiming::silence)
        << "the render stops at its last audible sample";
}
} // namespace ostravel
