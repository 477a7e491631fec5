/*
 * Checks the data the editor draws from: the waveform columns computed from a sample, and the
 * panel and lights snapshots filled from a processor. The column tests call the computation
 * directly and compare it with column ranges worked out again here. The snapshot tests bring a
 * processor into a known state through parameters, selections and test hooks, fill a snapshot and
 * read it back. No audio block is rendered, so the running step and the mix peak are published by
 * hand.
 */
#include <gtest/gtest.h>

#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"
#include "support/InstrumentTestAccess.h"

namespace ostravel
{

namespace
{
using Columns = EditorSnapshot::WaveformColumns;

struct ColumnPair
{
    Columns lowest{};
    Columns highest{};
};

ColumnPair columnsOf(const std::vector<int16_t>& samples)
{
    ColumnPair c;
    computeWaveformColumns(samples.data(), static_cast<int>(samples.size()), c.lowest, c.highest);
    return c;
}

void store(Quarnel& processor, int slot, std::vector<int16_t> samples, const juce::String& name)
{
    // The audio callback plays from the engine's slots, so a sample is stored under the callback
    // lock. A failed assertion leaves just this helper; the calling test goes on.
    const juce::ScopedLock lock(processor.getCallbackLock());
    ASSERT_TRUE(storeSample(InstrumentTestAccess::engine(processor), slot, samples, name));
}
} // namespace

TEST(WaveformColumns, ShortSampleGivesEveryColumnOneSampleAndTheCentre)
{
    std::vector<int16_t> samples{5, -7, 300, 2047, -2048, 1, -1, 0, 900, -900};
    const auto c = columnsOf(samples);
    for (int i = 0; i < EditorSnapshot::waveformColumns; ++i)
    {
        // Ten samples are stretched over 1118 columns: columns 0 to 111 show sample 0, and column
        // 112 is the first to show sample 1, as 1120 / 1118 rounds down to 1.
        const int16_t s = samples[static_cast<size_t>(i * 10 / 1118)];
        // The range includes 0 in either case, so a positive sample reaches down to the centre
        // line and a negative one up to it.
        ASSERT_EQ(c.lowest[static_cast<size_t>(i)], std::min<int16_t>(0, s)) << i;
        ASSERT_EQ(c.highest[static_cast<size_t>(i)], std::max<int16_t>(0, s)) << i;
    }
}

TEST(WaveformColumns, ColumnsSplitALongSampleWithoutGapsOrOverlaps)
{
    // One spike per sample position: each lands in exactly the column whose range holds it.
    for (int length : {1, 1117, 1118, 1119, 2236, 65100})
    {
        SCOPED_TRACE(length);
        // The first, an inner and the last position; at length 1 they are the same sample.
        for (int spike : {0, length / 3, length - 1})
        {
            std::vector<int16_t> samples(static_cast<size_t>(length), 0);
            samples[static_cast<size_t>(spike)] = 1000;
            const auto c = columnsOf(samples);
            int hits = 0;
            for (int64_t i = 0; i < 1118; ++i)
            {
                const int64_t first = i * length / 1118;
                // A column covers at least one sample, even where its scaled limits coincide. At
                // length 1119 the rounding gives the last column two samples, 1117 and 1118, while
                // the others hold one.
                const int64_t last = std::min<int64_t>(length, std::max(first + 1, (i + 1) * length / 1118));
                const bool covers = spike >= first && spike < last;
                ASSERT_EQ(c.highest[static_cast<size_t>(i)], covers ? 1000 : 0) << "column " << i;
                hits += covers;
            }
            // Short samples repeat samples over several columns; long ones give each sample one column.
            if (length >= 1118)
            {
                EXPECT_EQ(hits, 1);
            }
            else
            {
                // At length 1 the spike fills all 1118 columns. At length 1117 the bound is 1,
                // although sample 0 lands in both column 0 and column 1.
                EXPECT_GE(hits, 1118 / length);
            }
        }
    }
}

TEST(EditorSnapshotFill, PanelCopiesTheSelectedSlotAndItsPlayRange)
{
    Quarnel processor;
    std::vector<int16_t> samples(40000);
    // The values climb from -2000 to 2000 and start over, so the columns vary in height.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<int>(i % 4001) - 2000);
    store(processor, 13, samples, "Thirteen");
    processor.instrument().setParameterWithGesture("p13_start", 0.1f);
    processor.instrument().setParameterWithGesture("p13_end", 0.9f);
    processor.instrument().setParameterWithGesture("p13_loop", 0.25f);
    processor.instrument().setParameterWithGesture("p13_reverse", 1.0f);
    processor.instrument().selectPad(13);
    SequencerTestAccess::publishStep(processor, 17);
    InstrumentTestAccess::publishMixPeak(processor, 0.75f);
    processor.instrument().setStatusText("status");

    EditorSnapshot snapshot;
    processor.instrument().fillPanelSnapshot(snapshot.panel);
    const auto& panel = snapshot.panel;

    EXPECT_EQ(panel.slot, 13);
    EXPECT_EQ(panel.name, "Thirteen");
    EXPECT_EQ(panel.length, 40000);
    // Worked out from this slot's three settings and its 40000 samples, so values taken from
    // another slot would show.
    const auto range = computePlayRange(0.1f, 0.9f, 0.25f, 40000);
    EXPECT_EQ(panel.playRange.start, range.start);
    EXPECT_EQ(panel.playRange.end, range.end);
    EXPECT_EQ(panel.playRange.loopLength, range.loopLength);
    EXPECT_TRUE(panel.reverse);
    EXPECT_EQ(panel.currentStep, 17);
    EXPECT_EQ(panel.mixPeak, 0.75f);
    EXPECT_EQ(panel.statusText, "status");

    ColumnPair expected;
    computeWaveformColumns(samples.data(), 40000, expected.lowest, expected.highest);
    EXPECT_EQ(panel.columnLowest, expected.lowest);
    EXPECT_EQ(panel.columnHighest, expected.highest);

    const juce::ScopedLock lock(processor.getCallbackLock());
    EXPECT_EQ(panel.zone, processor.instrument().copySlot(13).zone);
    for (int zone = 0; zone < 4; ++zone)
        EXPECT_EQ(panel.zoneUsage[static_cast<size_t>(zone)], processor.instrument().zoneUsage(zone));
}

TEST(EditorSnapshotFill, EmptySlotHasNoLength)
{
    Quarnel processor;
    // A new processor has no sample in slot 30. The empty state is a length of 0, zone -1 and the
    // name EMPTY.
    processor.instrument().selectPad(30);
    EditorSnapshot snapshot;
    processor.instrument().fillPanelSnapshot(snapshot.panel);
    EXPECT_EQ(snapshot.panel.slot, 30);
    EXPECT_EQ(snapshot.panel.length, 0);
    EXPECT_EQ(snapshot.panel.zone, -1);
    EXPECT_EQ(snapshot.panel.name, "EMPTY");
}

TEST(EditorSnapshotFill, LightsReadTheSelectedSegmentPage)
{
    Quarnel processor;
    processor.instrument().setParameterWithGesture("pattern", 9.0f);
    SequencerTestAccess::segment(processor, 9).bars = 2;
    // The lights show cells 48 to 63 of the selected pad as steps 0 to 15. Cells 48 and 63 are set
    // for pad 4, and a value of 1 is enough to light a step. Cell 49 is set for pad 5 and must
    // stay dark.
    SequencerTestAccess::segment(processor, 9).cell(4, 48 + 15) = 1;
    SequencerTestAccess::segment(processor, 9).cell(4, 48) = 127;
    SequencerTestAccess::segment(processor, 9).cell(5, 49) = 127;
    processor.instrument().selectPad(4);
    processor.instrument().selectBank(3);

    EditorSnapshot snapshot;
    processor.instrument().fillLightsSnapshot(snapshot.lights, 0, 4);
    const auto& lights = snapshot.lights;
    // The bank asked for and the bank selected in the processor are reported separately, here as 0
    // and 3.
    EXPECT_EQ(lights.bank, 0);
    EXPECT_EQ(lights.currentBank, 3);
    EXPECT_EQ(lights.selectedPad, 4);
    EXPECT_EQ(lights.padNames[0], processor.instrument().copySlot(0).name);
    EXPECT_EQ(lights.segmentBars, 2);
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(lights.stepsLit[static_cast<size_t>(j)], j == 0 || j == 15) << j;
    EXPECT_FALSE(lights.runLit);

    processor.instrument().toggleRun();
    processor.instrument().toggleStepRecord();
    processor.instrument().fillLightsSnapshot(snapshot.lights, 2, 1);
    EXPECT_TRUE(snapshot.lights.runLit);
    EXPECT_TRUE(snapshot.lights.recordLit);
    EXPECT_EQ(snapshot.lights.padNames[7], "EMPTY");
}
} // namespace ostravel
