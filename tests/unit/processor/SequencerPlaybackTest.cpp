#include <gtest/gtest.h>

#include "support/HitCells.h"
#include "support/InstrumentRig.h"
#include "support/ManualPlayHead.h"
#include "support/VoiceRestarts.h"

namespace ostravel
{

// The sequencer inside the audio callback: the demo kit and segment as a new instrument has them.
namespace
{
struct SequencerPlayback : testing::Test, InstrumentRig
{
    ManualPlayHead head;

    void SetUp() override
    {
        set("tempo", 120.0f);
        prepare();
    }

    // Renders n samples in blocks, moving the play head on after each block.
    void play(long long n, int blockSize = 512)
    {
        for (long long done = 0; done < n;)
        {
            const auto count = static_cast<int>(std::min<long long>(blockSize, n - done));
            render(count);
            head.advance(count);
            done += count;
        }
    }

    bool anyVoiceActive() const
    {
        for (const auto& voice : instrument().audio().copyVoices())
            if (voice.active)
                return true;
        return false;
    }

    int nonZeroCells() const { return hitCellCount(instrument()); }
};

// Every output channel of a run of the demo segment at the internal tempo, rendered in blocks.
std::vector<std::vector<float>> renderDemoAtInternalTempo(int blockSize, long long total)
{
    InstrumentRig rig;
    rig.enableDirectOutputs({1, 2, 3, 4});
    rig.set("tempo", 120.0f);
    rig.set("directRaw", 1.0f);
    rig.prepare(48000.0);
    rig.instrument().sequences().setRunRequested(true);

    std::vector<std::vector<float>> channels(6);
    for (long long done = 0; done < total;)
    {
        const auto n = static_cast<int>(std::min<long long>(blockSize, total - done));
        rig.render(n);
        for (size_t ch = 0; ch < channels.size(); ++ch)
            channels[ch].insert(channels[ch].end(), rig.buffer.getReadPointer(static_cast<int>(ch)),
                                rig.buffer.getReadPointer(static_cast<int>(ch)) + n);
        done += n;
    }
    return channels;
}
} // namespace

TEST(SequencerBlocks, EightBarsSoundTheSameWhateverTheBlockSize)
{
    constexpr long long eightBars = 8 * 96000;
    const auto reference = renderDemoAtInternalTempo(512, eightBars);

    // The kick on "Channel 1" starts on the very first sample after RUN and again on every bar
    // (steps 0, 6, 8 and 14 with the default swing 0.58).
    const auto& kick = reference[2];
    ASSERT_NE(kick[0], 0.0f);
    const auto ticks = VoiceRestarts::tickSamples(kick.size(), 48000.0);
    const auto restarts = VoiceRestarts::find(kick, ticks);
    ASSERT_EQ(restarts.size(), 8u * 4u);
    for (size_t i = 0; i < restarts.size(); ++i)
    {
        const size_t beatsInBar[] = {0, 37920, 48000, 85920};
        EXPECT_TRUE(VoiceRestarts::matches(ticks, restarts[i], (i / 4) * 96000 + beatsInBar[i % 4]))
            << "restart " << i << " at " << restarts[i];
    }

    EXPECT_TRUE(renderDemoAtInternalTempo(1, eightBars) == reference);
    EXPECT_TRUE(renderDemoAtInternalTempo(37, eightBars) == reference);
}

TEST_F(SequencerPlayback, MidiNoteIsRecordedAtTheStepNearestTheNextSample)
{
    set("pattern", 5.0f); // an empty segment
    const int demoCells = nonZeroCells();
    instrument().sequences().setRunRequested(true);
    instrument().sequences().setStepRecord(true);

    // Note 38 (pad slot 2) at sample 28000: the next sample lies at step 4.67, so the hit, a third
    // of a step early, lands on step 5.
    play(27900);
    noteOn(38, 100, 100);
    play(512);
    EXPECT_EQ(instrument().sequences().copySegment(5).cell(2, 5), 100);

    // At sample 32000 (step 5.33) the hit stays on step 5 and replaces the value there.
    play(32000 - 28412 - 10);
    noteOn(38, 64, 10);
    play(512);
    EXPECT_EQ(instrument().sequences().copySegment(5).cell(2, 5), 64);

    // A pad hit from the editor is recorded too, at sample 0 of the next block.
    instrument().audio().queuePadHit(3, 0.5f);
    play(1);
    EXPECT_EQ(instrument().sequences().copySegment(5).cell(3, 5),
              64); // 0.5 x 127 = 63.5 rounds to even

    // The clock plays segment 5: the two hits are all it holds more than the demo, and no voice
    // but theirs ever played (the demo segment's kick would have started at sample 0).
    EXPECT_EQ(nonZeroCells(), demoCells + 2);
    const auto voices = instrument().audio().copyVoices();
    for (const size_t output : {0u, 1u, 4u, 5u, 6u, 7u})
        EXPECT_EQ(voices[output].pad, -1) << output;
}

TEST_F(SequencerPlayback, NothingIsRecordedWhileTheClockIsStoppedOrRecOff)
{
    const int before = nonZeroCells();

    instrument().sequences().setStepRecord(true); // REC on, clock stopped
    noteOn(43, 100, 10);                          // pad 8: no step of the demo holds it
    play(512);
    EXPECT_EQ(nonZeroCells(), before);

    instrument().sequences().setStepRecord(false); // clock running, REC off
    instrument().sequences().setRunRequested(true);
    play(2000);
    noteOn(40, 100, 10);
    instrument().audio().queuePadHit(5, 1.0f);
    play(512);
    EXPECT_EQ(nonZeroCells(), before);
}

TEST_F(SequencerPlayback, HostSyncWithTheHostStoppedIgnoresRun)
{
    set("sync", 1.0f);
    instrument().sequences().setRunRequested(true);

    head.playing = false;
    setPlayHead(&head);
    play(96000);
    EXPECT_EQ(instrument().sequences().currentStep(), -1);
    EXPECT_FALSE(anyVoiceActive());

    setPlayHead(nullptr); // no play head at all: a stopped host at PPQ 0
    play(24000);
    EXPECT_EQ(instrument().sequences().currentStep(), -1);
    EXPECT_FALSE(anyVoiceActive());

    // Nor does the clock run unheard: with REC on, a hit is not written.
    instrument().sequences().setStepRecord(true);
    const int before = nonZeroCells();
    noteOn(43, 100, 0);
    play(512);
    EXPECT_EQ(nonZeroCells(), before);
}

TEST_F(SequencerPlayback, HostSyncRunsAtTheHostTempo)
{
    set("sync", 1.0f);
    set("tempo", 200.0f); // ignored in sync
    head.bpm = 60.0;
    setPlayHead(&head);

    // At 60 BPM a step lasts 12000 samples; step 4 (the snare, beat 1) comes at 48000.
    play(47999);
    EXPECT_EQ(instrument().sequences().currentStep(), 3);
    play(2);
    EXPECT_EQ(instrument().sequences().currentStep(), 4);
    EXPECT_TRUE(instrument().audio().copyVoices()[1].active);
    EXPECT_EQ(instrument().audio().copyVoices()[1].pad, 1);
}

TEST_F(SequencerPlayback, AllStopInHostSyncCutsTheVoicesButTheClockFollowsTheHost)
{
    set("sync", 1.0f);
    setPlayHead(&head);
    play(1000);
    ASSERT_TRUE(anyVoiceActive()); // the kick and the closed hat of step 0

    instrument().sequences().allStop();
    EXPECT_FALSE(anyVoiceActive());
    play(24000); // past step 4 at sample 24000
    EXPECT_EQ(instrument().sequences().currentStep(), 4);
    EXPECT_TRUE(instrument().audio().copyVoices()[1].active); // the snare

    // The clock runs: with REC on, a hit of pad 8 (note 43) is written on step 4.
    ASSERT_EQ(instrument().sequences().copySegment(0).cell(7, 4), 0);
    instrument().sequences().setStepRecord(true);
    noteOn(43, 100, 0);
    play(1);
    EXPECT_EQ(instrument().sequences().copySegment(0).cell(7, 4), 100);
}

TEST_F(SequencerPlayback, StoppingTheHostStopsTheClockAndItsVoices)
{
    set("sync", 1.0f);
    setPlayHead(&head);
    play(30000);
    ASSERT_TRUE(anyVoiceActive());

    head.playing = false;
    play(1);
    EXPECT_FALSE(anyVoiceActive());
    EXPECT_EQ(instrument().sequences().currentStep(), -1);
}
} // namespace ostravel
