#include <gtest/gtest.h>

#include "RenderRig.h"
#include "processor/OfflineInstrument.h"
#include "processor/parameters/ParameterIds.h"
#include "support/AudioFileFixtures.h"
#include "support/KitDocument.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{
using RenderRig::bytesOf;

namespace
{
// At 120 BPM and 48000 Hz a bar lasts exactly 96000 samples, so bar N of one render and bar N
// of another started elsewhere begin on whole samples.
constexpr int64_t kSamplesPerBar = 96000;

// Pads A1 and A2 hold a burst of 100 samples each, played raw on "Channel 1" and "Channel 2",
// so nothing rings from one bar into the bar after the next. The song chain is segment 5 (one
// bar), segment 6 (two bars), segment 5 again: bar 9 is segment 5 and bar 10 starts segment 6.
juce::File writeSongKit(const AudioFileFixtures::ScratchFolder& scratch)
{
    OfflineInstrument reference;
    KitDocument kit(reference.instrument());
    kit.emptyAll()
        .place(0, SyntheticSamples::constant(100, 1000), "Burst", 0)
        .place(1, SyntheticSamples::constant(100, 700), "Other", 1);
    for (const int index : {5, 6})
    {
        kit.segment(index).cells.fill(0);
        kit.segment(index).bars = index == 5 ? 1 : 2;
    }
    kit.restoreInto(reference.instrument());
    reference.instrument().parameters().setWithGesture(ParameterIds::directRaw, 1.0f);
    reference.instrument().sequences().parseSongChain("5, 6, 5");
    const auto file = scratch.file("song.qrnkit");
    EXPECT_TRUE(reference.instrument().files().saveKit(file).succeeded());
    return file;
}

// Every kind of step detail in both segments: chances, repeats, nudges both ways (bar 10's
// first hit 20 ticks early, in bar 9's time) and humanize with seeds.
juce::StringArray songWithDetail()
{
    return {"--kit",
            "song.qrnkit",
            "--song",
            "--tempo",
            "120",
            "--rate",
            "48000",
            "--step",
            "5:0:1=100",
            "--step",
            "5:1:5=90,p=50",
            "--step",
            "5:0:9=110,r=3",
            "--step",
            "5:1:13=80,p=50,r=2",
            "--step",
            "6:0:1=120,n=-20",
            "--step",
            "6:1:3=70,p=50,n=8",
            "--step",
            "6:0:9=100,r=4",
            "--step",
            "6:1:17=90,p=50",
            "--step",
            "6:0:25=100,p=75,r=2",
            "--humanize",
            "5=8,20",
            "--humanize",
            "6=10,30",
            "--seed",
            "5=7",
            "--seed",
            "6=3"};
}

} // namespace

// A DAW playing the song from bar 9 hears at bars 10 to 16 exactly what it hears there playing
// from bar 1: every chance, repeat, nudge and humanize falls where it falls in the song, and
// bar 10's early first hit sounds in the end of bar 9 in both. Two such renders are one file.
TEST(FromBarRender, TheSongFromBarNinePlaysBarsTenToSixteenAsFromBarOne)
{
    AudioFileFixtures::ScratchFolder scratch;
    writeSongKit(scratch);

    auto fromBarOne = songWithDetail();
    fromBarOne.addArray({"--bars", "16", "--stems", "one"});
    const auto one = RenderRig::runTool(fromBarOne, scratch.folder);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    for (const char* folder : {"nine", "again"})
    {
        auto fromBarNine = songWithDetail();
        fromBarNine.addArray({"--from-bar", "9", "--bars", "8", "--stems", folder});
        const auto nine = RenderRig::runTool(fromBarNine, scratch.folder);
        ASSERT_EQ(nine.exitCode, 0) << nine.err;
    }

    // From 3000 samples before bar 10: after bar 9's last hit, before bar 10's first one
    // (2400 samples early, give or take 480 of humanize).
    const int64_t compareFrom = kSamplesPerBar - 3000;
    const int64_t skipped = 8 * kSamplesPerBar;
    for (const char* stem : {"Channel 1.wav", "Channel 2.wav"})
    {
        SCOPED_TRACE(stem);
        const auto whole = AudioFileFixtures::read(scratch.file("one").getChildFile(stem)).channel(0);
        const auto late = AudioFileFixtures::read(scratch.file("nine").getChildFile(stem)).channel(0);
        ASSERT_EQ(static_cast<int64_t>(whole.size()), skipped + static_cast<int64_t>(late.size()));
        ASSERT_GT(static_cast<int64_t>(late.size()), 8 * kSamplesPerBar - 1);

        const std::vector<float> expected(whole.begin() + skipped + compareFrom, whole.end());
        const std::vector<float> played(late.begin() + compareFrom, late.end());
        EXPECT_TRUE(played == expected);
        EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](float v) { return v != 0.0f; }));
        EXPECT_EQ(bytesOf(scratch.file("nine").getChildFile(stem)),
                  bytesOf(scratch.file("again").getChildFile(stem)));
    }

    // Bar 10's first hit, nudged early, sounds in bar 9's time.
    const auto late = AudioFileFixtures::read(scratch.file("nine").getChildFile("Channel 1.wav")).channel(0);
    EXPECT_TRUE(std::any_of(late.begin() + compareFrom, late.begin() + kSamplesPerBar,
                            [](float v) { return v != 0.0f; }));
}

// The transport starts where --from-bar says: a render from bar 2 of a two-bar segment is the
// second bar of the render from bar 1. (A hit due on the very sample the transport starts at
// sounds on that sample, as bar 1's first does from the top, so bar 2's first step is left
// empty here.)
TEST(FromBarRender, BarsCountFromTheBarTheTransportStartsAt)
{
    AudioFileFixtures::ScratchFolder scratch;
    writeSongKit(scratch);
    const juce::StringArray common{"--kit",  "song.qrnkit",    "--segment", "6",        "--tempo",
                                   "120",    "--rate",         "48000",     "--step",   "6:0:1=100",
                                   "--step", "6:0:19=100,r=3", "--step",    "6:1:21=90"};
    auto whole = common;
    whole.addArray({"--bars", "2", "--stems", "whole"});
    auto second = common;
    second.addArray({"--from-bar", "2", "--bars", "1", "--stems", "second"});
    ASSERT_EQ(RenderRig::runTool(whole, scratch.folder).exitCode, 0);
    ASSERT_EQ(RenderRig::runTool(second, scratch.folder).exitCode, 0);

    for (const char* stem : {"Channel 1.wav", "Channel 2.wav"})
    {
        SCOPED_TRACE(stem);
        const auto all = AudioFileFixtures::read(scratch.file("whole").getChildFile(stem)).channel(0);
        const auto bar = AudioFileFixtures::read(scratch.file("second").getChildFile(stem)).channel(0);
        ASSERT_EQ(all.size(), static_cast<size_t>(kSamplesPerBar) + bar.size());
        EXPECT_TRUE(std::vector<float>(all.begin() + kSamplesPerBar, all.end()) == bar);
        EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](float v) { return v != 0.0f; }));
    }
}
} // namespace ostravel
