#include <gtest/gtest.h>

#include <cmath>

#include <juce_core/juce_core.h>

#include "memory/CaptureRecorder.h"
#include "memory/MemoryFormat.h"

namespace ostravel
{

namespace
{
// A recorder driven on its own, as the processor's audio thread drives it.
struct Recorder
{
    CaptureRecorder recorder;

    void begin(CaptureState startIn) { recorder.start(0, startIn == CaptureState::Recording); }
    CaptureState step(double x, double rate = 48000.0)
    {
        recorder.step(x, rate);
        return recorder.state();
    }
    int count() const { return recorder.storedCount(); }
};
} // namespace

// Before the first prepare the filter passes the input unchanged, so the threshold can be met
// exactly: it is the float 0.015, compared in double.
TEST(CaptureRecorder, ArmsAtTheThresholdAndStoresTheValueThatCrossedIt)
{
    Recorder r;
    r.begin(CaptureState::Armed);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(r.step(i % 2 ? 0.0149 : -0.0149), CaptureState::Armed);
    EXPECT_EQ(r.step(std::nextafter(static_cast<double>(0.015f), 0.0)), CaptureState::Armed);
    EXPECT_EQ(r.count(), 0);

    EXPECT_EQ(r.step(-static_cast<double>(0.015f)), CaptureState::Recording);
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(r.recorder.values()[0], quantizeTo12Bit(-0.015)); // -31
    EXPECT_EQ(r.recorder.values()[0], -31);
}

TEST(CaptureRecorder, KeepsOneHostSampleInEveryPhaseStepOfTheMemoryRate)
{
    Recorder r;
    r.begin(CaptureState::Recording);
    // 0.5425 per sample at 48000 Hz: every second sample, and now and then two in a row.
    std::vector<int> keptAt;
    for (int i = 0; i < 14; ++i)
    {
        const int before = r.count();
        r.step(i / 2048.0);
        if (r.count() > before)
            keptAt.push_back(i);
    }
    EXPECT_EQ(keptAt, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 13}));
    for (size_t k = 0; k < keptAt.size(); ++k)
        EXPECT_EQ(r.recorder.values()[k], keptAt[k]);

    // Below the memory rate every host sample is kept.
    r.begin(CaptureState::Recording);
    for (int i = 0; i < 100; ++i)
        r.step(0.25, 22050.0);
    EXPECT_EQ(r.count(), 100);
}

TEST(CaptureRecorder, StopsAtOneZoneAndLeavesTheBufferAloneOnceDone)
{
    Recorder r;
    r.begin(CaptureState::Recording);
    int steps = 0;
    while (r.step(0.5, 26040.0) == CaptureState::Recording)
        ++steps;
    EXPECT_EQ(steps + 1, 65100);
    EXPECT_EQ(r.count(), 65100);
    EXPECT_EQ(r.recorder.values()[65099], 1024);
}

TEST(CaptureRecorder, PrepareDesignsTheFilterForTheHostRateAndKeepsTheCapture)
{
    Recorder r;
    r.recorder.prepare(48000.0);
    r.begin(CaptureState::Recording);
    // A constant input settles at its own level through the low-pass.
    for (int i = 0; i < 4800; ++i)
        r.step(0.25);
    const int stored = r.count();
    EXPECT_EQ(r.recorder.values()[static_cast<size_t>(stored - 1)], 512);

    // 20 kHz is far above the 11 kHz cutoff: it barely comes through.
    r.begin(CaptureState::Recording);
    int peak = 0;
    for (int i = 0; i < 4800; ++i)
    {
        r.step(0.9 * std::sin(2.0 * juce::MathConstants<double>::pi * 20000.0 * i / 48000.0));
        if (i > 480)
            peak = std::max(
                peak, std::abs(static_cast<int>(r.recorder.values()[static_cast<size_t>(r.count() - 1)])));
    }
    EXPECT_LT(peak, 40);

    // A new rate restarts the phase but keeps state and count.
    const int before = r.count();
    r.recorder.prepare(96000.0);
    EXPECT_EQ(r.step(0.0, 96000.0), CaptureState::Recording);
    EXPECT_EQ(r.count(), before + 1);
}

// Each switch leaves only the state it names, so that the panel and the audio thread can never
// both win: a cancelled arm stays cancelled even when a loud sample arrives right after, and a
// switch pressed in the wrong state changes nothing.
TEST(CaptureRecorder, TransitionsLeaveOnlyTheStateTheyName)
{
    Recorder r;
    r.begin(CaptureState::Armed);
    EXPECT_TRUE(r.recorder.cancelArm());
    EXPECT_EQ(r.step(0.9), CaptureState::Idle) << "a cancelled arm never starts recording";
    EXPECT_EQ(r.count(), 0);
    EXPECT_FALSE(r.recorder.cancelArm());
    EXPECT_FALSE(r.recorder.stopRecording());
    EXPECT_EQ(r.recorder.finish(), 0) << "nothing to store from an idle capture";

    r.begin(CaptureState::Armed);
    EXPECT_EQ(r.step(0.9), CaptureState::Recording);
    EXPECT_FALSE(r.recorder.cancelArm()) << "too late to cancel: the recording has begun";
    EXPECT_EQ(r.recorder.state(), CaptureState::Recording);
    EXPECT_EQ(r.recorder.finish(), 0) << "a recording still running is not stored";
    EXPECT_TRUE(r.recorder.stopRecording());
    EXPECT_EQ(r.step(0.9), CaptureState::Done);
    const int stored = r.count();
    EXPECT_GT(stored, 0);
    EXPECT_EQ(r.recorder.finish(), stored);
    EXPECT_EQ(r.recorder.state(), CaptureState::Idle);
}
} // namespace ostravel
