#include <gtest/gtest.h>

#include "RenderRig.h"
#include "processor/parameters/ParameterIds.h"
#include "support/AudioFileFixtures.h"
#include "support/KitDocument.h"
#include "support/StateTestKit.h"
#include "support/StepDetailOf.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{
namespace
{
constexpr int kChannel1 = 2; // "Channel 1" in the rendered audio: pad A1's direct output
constexpr int kSegment = 5;
// At the memory rate and 126 BPM a beat lasts exactly 12400 samples, and every sample is a
// memory tick: a hit sounds on the very sample it fires.
constexpr double kRate = 26040.0;
constexpr double kBpm = 126.0;
constexpr int64_t kSamplesPerBeat = 12400;

RenderPlan segmentPlan(int bars)
{
    RenderPlan plan;
    plan.sampleRate = kRate;
    plan.blockSize = 512;
    plan.stems = true;
    SequencePlan sequence;
    sequence.source = SequencePlan::Source::segment;
    sequence.segment = kSegment;
    sequence.bpm = kBpm;
    sequence.bars = bars;
    plan.sequence = sequence;
    return plan;
}

// Pads A1 and A2 hold a short burst each, played raw on their direct outputs, and segment 5 is
// an empty bar for `cells` to fill through the sequences' commands, as the renderer's --step,
// --humanize and --seed fill it.
std::function<void(OfflineInstrument&)> burstKit(const std::function<void(Sequences&)>& cells)
{
    return [cells](OfflineInstrument& processor)
    {
        KitDocument kit(processor.instrument());
        kit.emptyAll()
            .place(0, SyntheticSamples::constant(100, 1000), "Burst", 0)
            .place(1, SyntheticSamples::constant(100, 700), "Other", 1);
        auto& segment = kit.segment(kSegment);
        segment.cells.fill(0);
        segment.bars = 1;
        kit.restoreInto(processor.instrument());
        processor.instrument().parameters().setWithGesture(ParameterIds::directRaw, 1.0f);
        cells(processor.instrument().sequences());
    };
}

// The samples at which a channel starts to sound after silence.
std::vector<int64_t> onsets(const std::vector<float>& channel)
{
    std::vector<int64_t> found;
    for (size_t i = 0; i < channel.size(); ++i)
        if (channel[i] != 0.0f && (i == 0 || channel[i - 1] == 0.0f))
            found.push_back(static_cast<int64_t>(i));
    return found;
}

} // namespace

// Step 1 lasts 29 hundredths of a beat at the default swing (3596 samples): a ratchet of three
// strikes it on its start and on each third of it, and nothing else plays.
TEST(StepDetailRender, ARatchetOfThreeGivesThreeOnsetsWithinItsStep)
{
    const auto sink = RenderRig::render(
        segmentPlan(1), burstKit([](Sequences& sequences)
                                 { sequences.setStep(kSegment, 0, 0, 127, stepDetailOf(100, 3, 0)); }));
    const auto found = onsets(sink.channel(kChannel1));
    const int64_t stepLength = 29 * kSamplesPerBeat / 100;
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], 0);
    for (size_t r = 1; r < found.size(); ++r)
    {
        EXPECT_GT(found[r], found[r - 1]);
        EXPECT_LT(found[r], stepLength);
        // Each strike lies on the first sample at or after its third of the step.
        EXPECT_EQ(found[r], (static_cast<int64_t>(r) * stepLength + 2) / 3);
    }
}

// A nudge of 10 ticks of 1/200 beat moves the hit 10 * 12400 / 200 = 620 samples later or
// earlier, on every kind of step of the swing.
TEST(StepDetailRender, ANudgeMovesTheHitByExactlyItsTicksInSamples)
{
    for (const int nudge : {10, -10})
        for (const int step : {0, 1, 2, 3, 4, 13})
        {
            if (nudge < 0 && step == 0)
                continue; // the transport starts there: below
            SCOPED_TRACE(::testing::Message() << "step " << step << ", nudge " << nudge);
            const auto plain = RenderRig::render(
                segmentPlan(1),
                burstKit([step](Sequences& sequences) { sequences.setStep(kSegment, 0, step, 100, {}); }));
            const auto nudged = RenderRig::render(
                segmentPlan(1),
                burstKit([step, nudge](Sequences& sequences)
                         { sequences.setStep(kSegment, 0, step, 100, stepDetailOf(100, 1, nudge)); }));
            const auto before = onsets(plain.channel(kChannel1));
            const auto after = onsets(nudged.channel(kChannel1));
            ASSERT_EQ(before.size(), 1u);
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(after[0] - before[0], nudge * kSamplesPerBeat / StepDetail::ticksPerBeat);
        }
}

// A segment's first step nudged earlier plays at the very start where the transport starts
// there, and in the time of the pass before it (its last step's) on every later pass: the pass
// after the last bar rendered too, whose early hit lies in that bar's time, as it would where
// the host plays on.
TEST(StepDetailRender, AnEarlierFirstStepPlaysAtTheStartThenBeforeEachLaterPass)
{
    const auto sink = RenderRig::render(
        segmentPlan(3), burstKit([](Sequences& sequences)
                                 { sequences.setStep(kSegment, 0, 0, 100, stepDetailOf(100, 1, -10)); }));
    const int64_t bar = 4 * kSamplesPerBeat;
    const int64_t early = 10 * kSamplesPerBeat / StepDetail::ticksPerBeat;
    EXPECT_EQ(onsets(sink.channel(kChannel1)), (std::vector<int64_t>{0, bar - early, 2 * bar - early, 3 * bar - early}));
}

// Over 16 passes a step of 50 % plays in some and not in all, the same ones again in a second
// render, while a plain step beside it plays in every pass. Another seed makes another choice.
TEST(StepDetailRender, AStepOfHalfChancePlaysInSomePassesAndAPlainStepInAll)
{
    const auto withSeed = [](int seed)
    {
        return burstKit(
            [seed](Sequences& sequences)
            {
                sequences.setStep(kSegment, 0, 0, 127, stepDetailOf(50, 1, 0));
                sequences.setStep(kSegment, 1, 0, 127, {});
                sequences.setSeed(kSegment, seed);
            });
    };
    constexpr int passes = 16;
    const auto sink = RenderRig::render(segmentPlan(passes), withSeed(0));
    const auto chancy = onsets(sink.channel(kChannel1));
    const auto plain = onsets(sink.channel(kChannel1 + 1));
    EXPECT_GT(chancy.size(), 0u);
    EXPECT_LT(chancy.size(), static_cast<size_t>(passes));
    ASSERT_EQ(plain.size(), static_cast<size_t>(passes));
    for (const auto onset : chancy)
        EXPECT_EQ(onset % (4 * kSamplesPerBeat), 0) << "a chance step plays only at its own time";

    EXPECT_TRUE(RenderRig::render(segmentPlan(passes), withSeed(0)).sameAs(sink));
    bool anotherChoice = false;
    for (int seed = 1; seed < 4 && !anotherChoice; ++seed)
        anotherChoice =
            onsets(RenderRig::render(segmentPlan(passes), withSeed(seed)).channel(kChannel1)) != chancy;
    EXPECT_TRUE(anotherChoice) << "a new seed never changes which passes play";
}

// The renderer's command line: humanize renders byte for byte the same twice and differently
// from none; a kit with detail saved, reopened and saved again keeps its bytes and plays the
// same; a kit without detail writes no detail.
TEST(StepDetailRender, TheRenderersDetailOptionsRenderTheSameTwiceAndSurviveTheKitFile)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto run = [&scratch](const juce::StringArray& arguments)
    {
        const auto result = RenderRig::runTool(arguments, scratch.folder);
        EXPECT_EQ(result.exitCode, 0) << arguments.joinIntoString(" ") << "\n" << result.err;
    };
    const auto bytes = [&scratch](const char* name)
    {
        juce::MemoryBlock block;
        scratch.file(name).loadFileAsData(block);
        return block;
    };
    const juce::StringArray detail{"--step",     "0:2:3=90,p=75,r=2,n=-5",
                                   "--step",     "0:4:7=64,r=4",
                                   "--humanize", "0=12,40",
                                   "--seed",     "0=7",
                                   "--swing",    "63"};
    const juce::StringArray render{"--bars", "4", "--tempo", "120"};

    {
        auto arguments = detail;
        arguments.addArray(render);
        arguments.addArray({"-o", "first.wav"});
        run(arguments);
    }
    {
        auto arguments = detail;
        arguments.addArray(render);
        arguments.addArray({"-o", "second.wav"});
        run(arguments);
    }
    {
        auto arguments = detail;
        arguments.removeRange(4, 2); // no --humanize
        arguments.addArray(render);
        arguments.addArray({"-o", "steady.wav"});
        run(arguments);
    }
    EXPECT_EQ(bytes("first.wav"), bytes("second.wav"));
    EXPECT_NE(bytes("first.wav"), bytes("steady.wav"));

    {
        auto arguments = detail;
        arguments.addArray({"--save-kit", "detail.qrnkit"});
        run(arguments);
    }
    run({"--kit", "detail.qrnkit", "--save-kit", "again.qrnkit"});
    EXPECT_EQ(bytes("detail.qrnkit"), bytes("again.qrnkit"));
    {
        auto arguments = render;
        arguments.addArray({"--kit", "detail.qrnkit", "-o", "reopened.wav"});
        run(arguments);
    }
    EXPECT_EQ(bytes("first.wav"), bytes("reopened.wav"));

    const auto document = StateTestKit::documentOf(bytes("detail.qrnkit"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getStringAttribute("detail0"),
              "humanize=12,40 seed=7 cell=2:2:75:2:-5 cell=4:6:100:4:0");

    run({"--save-kit", "plain.qrnkit"});
    const auto plainDocument = StateTestKit::documentOf(bytes("plain.qrnkit"));
    ASSERT_NE(plainDocument, nullptr);
    for (int i = 0; i < plainDocument->getNumAttributes(); ++i)
        EXPECT_FALSE(plainDocument->getAttributeName(i).startsWith("detail"));
}
} // namespace ostravel
