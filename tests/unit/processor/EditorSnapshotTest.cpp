/*
 * Checks the data the editor draws from: the waveform's lowest and highest value per column, the
 * panel of the selected pad, and the step and pad lights. The column tests call
 * computeWaveformColumns directly and work out each column's sample range themselves. The snapshot
 * tests first bring an instrument into a known state through a restored kit, parameters and
 * rendered audio, then fill a snapshot and compare its fields.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/PanelGeometry.h"
#include "memory/SampleMemory.h"
#include "support/KitDocument.h"
#include "support/StandaloneInstrument.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{

namespace
{
using Columns = EditorSnapshot::WaveformColumns;

// The tests below also write this count as the literal 1118, so a change to the panel's width
// means changing them too.
constexpr int columns = PanelGeometry::waveformColumns;

struct ColumnPair
{
    // Both sides get their full size before computeWaveformColumns is handed them to fill.
    Columns lowest = Columns(columns);
    Columns highest = Columns(columns);
};

ColumnPair columnsOf(const std::vector<int16_t>& samples)
{
    ColumnPair c;
    computeWaveformColumns(samples.data(), static_cast<int>(samples.size()), c.lowest, c.highest);
    return c;
}

// Blocks of at most 512 samples until `samples` have played.
void render(StandaloneInstrument& instrument, int samples)
{
    juce::MidiBuffer midi;
    // The last block takes what is left: 102000 samples are 199 blocks of 512 and one of 112.
    for (int done = 0; done < samples; done += 512)
        instrument.render(std::min(512, samples - done), midi);
}
} // namespace

TEST(WaveformColumns, ShortSampleGivesEveryColumnOneSampleAndTheCentre)
{
    std::vector<int16_t> samples{5, -7, 300, 2047, -2048, 1, -1, 0, 900, -900};
    const auto c = columnsOf(samples);
    for (int i = 0; i < columns; ++i)
    {
        // Ten samples stretch over 1118 columns: columns 0 to 111 show sample 0, and column 112 is
        // the first with 112 * 10 / 1118 = 1. Zero takes part in both extremes, so -7 gives lowest
        // -7 and highest 0.
        const int16_t s = samples[static_cast<size_t>(i * 10 / 1118)];
        ASSERT_EQ(c.lowest[static_cast<size_t>(i)], std::min<int16_t>(0, s)) << i;
        ASSERT_EQ(c.highest[static_cast<size_t>(i)], std::max<int16_t>(0, s)) << i;
    }
}

TEST(WaveformColumns, ColumnsSplitALongSampleWithoutGapsOrOverlaps)
{
    // One spike per sample position: each lands in exactly the column whose range holds it.
    for (int length : {1, 1117, 1118, 1119, 2236, 65100})
    {
        // The lengths sit on both sides of one sample per column, where rounding is most likely to
        // leave a gap or count a sample twice.
        SCOPED_TRACE(length);
        for (int spike : {0, length / 3, length - 1})
        {
            std::vector<int16_t> samples(static_cast<size_t>(length), 0);
            samples[static_cast<size_t>(spike)] = 1000;
            const auto c = columnsOf(samples);
            int hits = 0;
            for (int64_t i = 0; i < 1118; ++i)
            {
                const int64_t first = i * length / 1118;
                // A column holds at least one sample, even when there are fewer samples than
                // columns. With length 1119 the columns hold one sample each except the last,
                // which takes 1117 and 1118; with 2236 column 5 holds 10 and 11.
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
                // The division rounds down, so this is a lower bound: length 1 must hit all 1118
                // columns, while length 1117 needs only one hit although sample 0 fills two.
                EXPECT_GE(hits, 1118 / length);
            }
        }
    }
}

TEST(EditorSnapshotFill, PanelCopiesTheSelectedSlotAndItsPlayRange)
{
    StandaloneInstrument instrument;
    std::vector<int16_t> samples(40000);
    // A ramp from -2000 to 2000 that repeats every 4001 samples, so columns differ and a shifted
    // or swapped range would show.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<int>(i % 4001) - 2000);
    KitDocument kit(*instrument);
    kit.store(13, samples, "Thirteen");
    kit.store(15, SyntheticSamples::constant(4000, 1536), "Meter"); // output 8, never filtered
    kit.segment(3).bars = 2;                                        // empty: the clock plays nothing
    kit.restoreInto(*instrument);
    instrument->parameters().setWithGesture("p13_start", 0.1f);
    instrument->parameters().setWithGesture("p13_end", 0.9f);
    instrument->parameters().setWithGesture("p13_loop", 0.25f);
    instrument->parameters().setWithGesture("p13_reverse", 1.0f);
    instrument->panel().selectPad(13);

    // The clock running segment 3 at 120 BPM (a step is 6000 samples at 48 kHz) into step 17
    // (swing moves it by less than half a step); pad 15's hit at the last block's start gives the
    // Mix 1536 / 2048 at full level with the master at 0 dB.
    instrument->parameters().setWithGesture("pattern", 3.0f);
    instrument->parameters().setWithGesture("tempo", 120.0f);
    instrument->parameters().setWithGesture("master", 0.0f);
    instrument->parameters().setWithGesture("p15_level", 1.0f);
    instrument->audio().prepare(48000.0);
    instrument->sequences().setRunRequested(true);
    // Ends at 102000 samples, where step 17 begins before swing. The 3000 rendered after the hit
    // reach 105000, half a step in, so even a swung step 17 has started.
    render(instrument, 17 * 6000);
    instrument->audio().queuePadHit(15, 1.0f);
    render(instrument, 3000);
    instrument->panel().setStatusText("status");

    EditorSnapshot snapshot{EditorSnapshot::Panel(columns), {}};
    instrument->panel().fillPanelSnapshot(snapshot.panel);
    const auto& panel = snapshot.panel;

    EXPECT_EQ(panel.slot, 13);
    EXPECT_EQ(panel.name, "Thirteen");
    EXPECT_EQ(panel.length, 40000);
    // The expected range comes from the same three fractions and the slot's length, so this checks
    // which values the fill passes on, not the arithmetic of computePlayRange.
    const auto range = computePlayRange(0.1f, 0.9f, 0.25f, 40000);
    EXPECT_EQ(panel.playRange.start, range.start);
    EXPECT_EQ(panel.playRange.end, range.end);
    EXPECT_EQ(panel.playRange.loopLength, range.loopLength);
    EXPECT_TRUE(panel.reverse);
    EXPECT_EQ(panel.currentStep, 17);
    // 1536 / 2048 is 0.75, which a float holds exactly, so no tolerance is needed.
    EXPECT_EQ(panel.mixPeak, 0.75f);
    EXPECT_EQ(panel.statusText, "status");

    ColumnPair expected;
    computeWaveformColumns(samples.data(), 40000, expected.lowest, expected.highest);
    EXPECT_EQ(panel.columnLowest, expected.lowest);
    EXPECT_EQ(panel.columnHighest, expected.highest);

    EXPECT_EQ(panel.zone, instrument->kit().copySlot(13).zone);
    for (int zone = 0; zone < 4; ++zone)
        EXPECT_EQ(panel.zoneUsage[static_cast<size_t>(zone)], instrument->kit().zoneUsage(zone));
}

TEST(EditorSnapshotFill, EmptySlotHasNoLength)
{
    StandaloneInstrument instrument;
    instrument->panel().selectPad(30);
    EditorSnapshot snapshot;
    instrument->panel().fillPanelSnapshot(snapshot.panel);
    EXPECT_EQ(snapshot.panel.slot, 30);
    EXPECT_EQ(snapshot.panel.length, 0);
    EXPECT_EQ(snapshot.panel.zone, -1);
    EXPECT_EQ(snapshot.panel.name, "EMPTY");
}

TEST(EditorSnapshotFill, LightsReadTheSelectedSegmentPage)
{
    StandaloneInstrument instrument;
    KitDocument kit(*instrument);
    kit.segment(9).bars = 2;
    // The values 1 and 127 must light their steps alike, as a step is lit by being non-zero. The
    // cell for pad 5 lies on the same page and must stay dark while pad 4 is selected.
    kit.segment(9).cell(4, 48 + 15) = 1;
    kit.segment(9).cell(4, 48) = 127;
    kit.segment(9).cell(5, 49) = 127;
    kit.restoreInto(*instrument);
    instrument->parameters().setWithGesture("pattern", 9.0f);
    instrument->panel().selectPad(4);
    instrument->panel().selectBank(3);

    EditorSnapshot snapshot;
    // Pages count from 0, so 4 is past the end and page 3 is shown, steps 48 to 63. The segment's
    // two bars do not limit which page can be read. Bank 0 comes from the argument, apart from the
    // selected bank 3.
    instrument->panel().fillLightsSnapshot(snapshot.lights, 0, 4);
    const auto& lights = snapshot.lights;
    EXPECT_EQ(lights.bank, 0);
    EXPECT_EQ(lights.currentBank, 3);
    EXPECT_EQ(lights.selectedPad, 4);
    EXPECT_EQ(lights.padNames[0], instrument->kit().copySlot(0).name);
    EXPECT_EQ(lights.segmentBars, 2);
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(lights.stepsLit[static_cast<size_t>(j)], j == 0 || j == 15) << j;
    EXPECT_FALSE(lights.runLit);

    instrument->sequences().toggleRun();
    instrument->sequences().toggleStepRecord();
    // Bank 2 starts at pad 16, so name 7 belongs to pad 23, which is empty.
    instrument->panel().fillLightsSnapshot(snapshot.lights, 2, 1);
    EXPECT_TRUE(snapshot.lights.runLit);
    EXPECT_TRUE(snapshot.lights.recordLit);
    EXPECT_EQ(snapshot.lights.padNames[7], "EMPTY");
}
} // namespace ostravel
