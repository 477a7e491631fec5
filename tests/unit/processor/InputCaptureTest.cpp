#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "memory/MemoryFormat.h"
#include "support/GestureLog.h"
#include "support/InstrumentRig.h"
#include "support/ProcessorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{

namespace
{
const juce::String kNothingCaptured =
    "No input captured. Enable the instrument's Sample input bus in your host.";
const juce::String kNoZone = "Capture could not fit in any memory zone. Previous sample retained.";

using Signal = std::function<float(int)>; // host sample index -> value

// A rig with the stereo "Sample input" on, fed block by block as a host would: the instrument
// alone, or (for what the host sees: its bus layout, its parameters' gestures) the framework's
// processor around it.
template <typename Rig>
class CaptureFixture : public testing::Test
{
protected:
    Rig rig;
    Instrument& instrument = rig.instrument();
    int hostTime = 0; // host samples fed so far

    void SetUp() override
    {
        if constexpr (std::is_same_v<Rig, ProcessorRig>)
            ASSERT_TRUE(rig.setLayout({}, juce::AudioChannelSet::stereo()));
        else
            rig.enableInput(2);
    }

    CaptureState state() const
    {
        return static_cast<CaptureState>(static_cast<int>(instrument.capture().captureState()));
    }
    int count() const { return instrument.capture().capturedCount(); }

    // `total` host samples in blocks of `blockSize`; the input channels carry left and right.
    void feed(int total, const Signal& left, const Signal& right, int blockSize = 512)
    {
        for (int done = 0; done < total;)
        {
            const int n = std::min(blockSize, total - done);
            const int start = hostTime;
            rig.render(n,
                       [&](int channel, int i) { return channel == 0 ? left(start + i) : right(start + i); });
            hostTime += n;
            done += n;
        }
    }

    void feed(int total, const Signal& both, int blockSize = 512) { feed(total, both, both, blockSize); }

    static Signal constant(float value)
    {
        return [value](int) { return value; };
    }

    // REC INPUT pressed while recording: the editor's stop.
    void stop() { instrument.capture().stopInputRecording(); }

    std::vector<int16_t> samplesOf(int slot) const { return instrument.kit().copySlot(slot).samples; }

    // The fillers over whatever their slots held (restored as a host restores).
    void occupy(std::initializer_list<StateTestKit::Filler> fillers)
    {
        KitDocument kit(instrument);
        StateTestKit::placeFillers(kit, fillers).restoreInto(instrument);
    }
};

using InputCaptureTest = CaptureFixture<InstrumentRig>;
using InputCaptureInTheShell = CaptureFixture<ProcessorRig>;

// Raised-cosine move from `from` to `to` over `length` samples starting at `at`: slow enough
// that the low-pass follows it without overshoot.
Signal glide(float from, float to, int at, int length)
{
    return [=](int i)
    {
        if (i <= at)
            return from;
        if (i >= at + length)
            return to;
        const double t = static_cast<double>(i - at) / length;
        return static_cast<float>(from +
                                  (to - from) * 0.5 * (1.0 - std::cos(juce::MathConstants<double>::pi * t)));
    };
}
} // namespace

// Before the first prepareToPlay the capture filter passes the input unchanged, so the
// threshold can be met exactly at the default 48000 Hz.
TEST_F(InputCaptureTest, TheThresholdIsOnePointFiveHundredthsOfFullScaleAndItsSampleIsStoredFirst)
{
    instrument.capture().beginCapture(3, false);
    feed(48000, constant(0.0149f));
    EXPECT_EQ(state(), CaptureState::Armed);
    EXPECT_EQ(count(), 0);

    feed(300, constant(0.0f));
    feed(1, constant(0.015f)); // one host sample at the threshold
    EXPECT_EQ(state(), CaptureState::Recording);
    EXPECT_EQ(count(), 1);
    feed(99, constant(0.0f));

    stop();
    EXPECT_EQ(instrument.capture().finishCapture().message(), "Captured 0.002 seconds.");
    ASSERT_EQ(samplesOf(3).size(), 54u); // the threshold sample and 53 more of the next 99
    EXPECT_EQ(samplesOf(3)[0], 31);      // 0.015 x 2048 = 30.72
    EXPECT_EQ(samplesOf(3)[1], 0);
}

// Prepared, the filter decides: a level that settles at 0.0149 never starts the recording,
// one that rises to the threshold starts it at the sample where the filtered value reaches it.
TEST_F(InputCaptureTest, ThroughThePreparedFilterTheFilteredLevelArmsTheRecording)
{
    rig.prepare(48000.0);
    instrument.capture().beginCapture(5, false);

    // The same filter, run alongside, says where the filtered value first reaches 0.015.
    std::array<BiquadSection, 3> reference;
    designAntiAliasFilter(11000.0, 48000.0, reference);
    const auto rising = [](int i)
    { return i < 96000 ? glide(0.0f, 0.0149f, 0, 24000)(i) : glide(0.0149f, 0.0151f, 96000, 9600)(i); };
    int crossing = -1;
    double crossingValue = 0.0;
    double quietPeak = 0.0;
    for (int i = 0; crossing < 0 && i < 200000; ++i)
    {
        double y = static_cast<double>(rising(i));
        for (auto& section : reference)
            y = section.process(y);
        if (i < 96000)
            quietPeak = std::max(quietPeak, std::abs(y));
        if (std::abs(y) >= static_cast<double>(0.015f))
        {
            crossing = i;
            crossingValue = y;
        }
    }
    ASSERT_LT(quietPeak, 0.015);
    ASSERT_GT(quietPeak, 0.01489);
    ASSERT_GT(crossing, 96000);

    feed(96000, rising); // two seconds at a filtered 0.0149
    EXPECT_EQ(state(), CaptureState::Armed);
    EXPECT_EQ(count(), 0);

    feed(crossing - hostTime, rising);
    EXPECT_EQ(state(), CaptureState::Armed);
    feed(1, rising);
    EXPECT_EQ(state(), CaptureState::Recording);
    EXPECT_EQ(count(), 1);

    stop();
    EXPECT_EQ(instrument.capture().finishCapture().message(), "Captured 0.000 seconds.");
    ASSERT_EQ(samplesOf(5).size(), 1u);
    EXPECT_EQ(samplesOf(5)[0], quantizeTo12Bit(crossingValue));
    EXPECT_EQ(samplesOf(5)[0], 31);
}

TEST_F(InputCaptureInTheShell, OneSecondOfHostTimeStoresOneSecondOfMemory)
{
    rig.prepare(48000.0, 512);
    instrument.parameters().setWithGesture("p12_start", 0.5f);
    instrument.parameters().setWithGesture("p12_end", 0.75f);
    instrument.parameters().setWithGesture("p12_loop", 0.5f);
    GestureLog log(rig.processor);

    instrument.capture().beginCapture(12, true);
    feed(1, constant(0.25f));
    EXPECT_EQ(count(), 1); // the first value is host sample 0
    feed(47999, constant(0.25f));
    EXPECT_EQ(count(), 26040);
    EXPECT_EQ(state(), CaptureState::Recording);

    stop();
    EXPECT_EQ(instrument.capture().finishCapture().message(), "Captured 1.000 seconds.");
    EXPECT_EQ(state(), CaptureState::Idle);
    EXPECT_EQ(samplesOf(12).size(), 26040u);
    EXPECT_EQ(instrument.kit().copySlot(12).name, "Recorded input");
    EXPECT_EQ(samplesOf(12).back(), 512);
    EXPECT_EQ(log.events, juce::StringArray({"begin p12_start", "value p12_start", "end p12_start",
                                             "begin p12_end", "value p12_end", "end p12_end",
                                             "begin p12_loop", "value p12_loop", "end p12_loop"}));
    EXPECT_EQ(instrument.parameters().value("p12_start"), 0.0f);
    EXPECT_EQ(instrument.parameters().value("p12_end"), 1.0f);
    EXPECT_EQ(instrument.parameters().value("p12_loop"), 0.0f);
}

TEST_F(InputCaptureTest, RecordingStopsByItselfAtOneZone)
{
    rig.prepare(48000.0);
    instrument.capture().beginCapture(20, true);
    feed(119999, constant(-0.5f), 480);
    EXPECT_EQ(state(), CaptureState::Recording);
    EXPECT_EQ(count(), 65099);
    feed(1, constant(-0.5f));
    EXPECT_EQ(state(), CaptureState::Done);
    EXPECT_EQ(count(), 65100);

    feed(48000, constant(0.9f)); // nothing more is stored once done
    EXPECT_EQ(count(), 65100);

    EXPECT_EQ(instrument.capture().finishCapture().message(), "Captured 2.500 seconds.");
    ASSERT_EQ(samplesOf(20).size(), 65100u);
    EXPECT_EQ(samplesOf(20).back(), -1024);
}

TEST_F(InputCaptureTest, InputGainScalesTheCaptureAndClipsAtTheQuantisation)
{
    rig.prepare(48000.0);
    instrument.capture().beginCapture(1, true);
    feed(4800, constant(1.0f));
    stop();
    instrument.capture().finishCapture().message();
    EXPECT_EQ(samplesOf(1).back(), 2047);

    rig.set("input", 6.0f);
    instrument.capture().beginCapture(1, true);
    feed(4800, constant(0.6f));
    stop();
    instrument.capture().finishCapture().message();
    EXPECT_EQ(samplesOf(1).back(), 2047);

    rig.set("input", -6.0f);
    instrument.capture().beginCapture(1, true);
    feed(4800, constant(0.5f));
    stop();
    instrument.capture().finishCapture().message();
    EXPECT_EQ(samplesOf(1).back(), quantizeTo12Bit(0.5 * juce::Decibels::decibelsToGain(-6.0f))); // 513
}

TEST_F(InputCaptureTest, TheInputIsTheMeanOfTheTwoSideChannels)
{
    instrument.capture().beginCapture(8,
                                      true); // unprepared: the filter passes the mean unchanged
    feed(10, constant(0.4f), constant(0.0f));
    stop();
    instrument.capture().finishCapture().message();
    ASSERT_FALSE(samplesOf(8).empty());
    EXPECT_EQ(samplesOf(8)[0], 410); // 0.2 x 2048 = 409.6
}

TEST_F(InputCaptureTest, RecPressedTwiceBeforeAnyBlockCapturesNothing)
{
    const auto before = samplesOf(2);
    instrument.capture().beginCapture(2, true);
    stop(); // second press: the state is Recording, so it stops
    EXPECT_EQ(instrument.capture().finishCapture().message(), kNothingCaptured);
    EXPECT_EQ(state(), CaptureState::Idle);
    EXPECT_EQ(samplesOf(2), before);
}

TEST_F(InputCaptureTest, TheTargetSlotIsTheOneSelectedWhenTheCaptureBegan)
{
    instrument.panel().selectPad(5);
    instrument.capture().beginCapture(instrument.panel().selectedPad(), true);
    const auto otherBefore = samplesOf(9);
    feed(2000, constant(0.3f));
    instrument.panel().selectPad(9);
    feed(2000, constant(0.3f));
    stop();

    EXPECT_EQ(instrument.capture().finishCapture().message(),
              "Captured 0.083 seconds."); // 2170 values
    EXPECT_EQ(samplesOf(5).size(), 2170u);
    EXPECT_EQ(instrument.kit().copySlot(5).name, "Recorded input");
    EXPECT_EQ(samplesOf(9), otherBefore);
}

TEST_F(InputCaptureTest, ArmingWhileRecordingStartsOverAndDiscardsTheRecording)
{
    instrument.capture().beginCapture(6, true);
    feed(5000, constant(0.5f));
    ASSERT_GT(count(), 0);
    instrument.capture().beginCapture(6, false);
    EXPECT_EQ(state(), CaptureState::Armed);
    EXPECT_EQ(count(), 0);
    feed(5000, constant(0.0f));
    EXPECT_EQ(state(), CaptureState::Armed);
    EXPECT_EQ(count(), 0);
}

TEST_F(InputCaptureInTheShell, WithTheBusDisabledAnArmedCaptureWaitsAndARecordingStoresSilence)
{
    ASSERT_TRUE(rig.setLayout({}, juce::AudioChannelSet::disabled()));
    rig.prepare(48000.0, 512);
    ASSERT_EQ(rig.processor.getTotalNumInputChannels(), 0);

    instrument.capture().beginCapture(4, false);
    feed(48000, constant(0.9f));
    EXPECT_EQ(state(), CaptureState::Armed);

    instrument.capture().beginCapture(4, true);
    feed(960, constant(0.9f));
    stop();
    EXPECT_EQ(instrument.capture().finishCapture().message(), "Captured 0.020 seconds.");
    EXPECT_EQ(samplesOf(4), std::vector<int16_t>(521, 0));
}

TEST_F(InputCaptureTest, PrepareToPlayDuringACaptureRestartsThePhaseAndKeepsWhatWasStored)
{
    rig.prepare(48000.0);
    instrument.capture().beginCapture(7, true);
    feed(100, constant(0.25f), 100); // 54 values
    ASSERT_EQ(count(), 54);

    rig.prepare(22050.0); // below the memory rate: every host sample is stored
    EXPECT_EQ(state(), CaptureState::Recording);
    EXPECT_EQ(count(), 54);
    feed(100, constant(0.25f), 100);
    EXPECT_EQ(count(), 154);
    stop();
    EXPECT_EQ(instrument.capture().finishCapture().message(), "Captured 0.006 seconds.");
    EXPECT_EQ(samplesOf(7).size(), 154u);
}

TEST_F(InputCaptureTest, WhenNoZoneHasRoomTheTargetKeepsItsSampleUnlessItsOwnSpaceSuffices)
{
    rig.emptyAllSlots();
    occupy({{24, 0, 64950},
            {25, 1, 65000},
            {26, 2, 65000},
            {27, 3, 65000},
            {28, 0, 50, 7}}); // zone 0: 64950 + 50
    instrument.parameters().setWithGesture("p28_start", 0.25f);
    const auto capture200 = [this](int slot)
    {
        instrument.capture().beginCapture(slot, true);
        while (count() < 200)
            feed(1, constant(0.1f));
        stop();
        return instrument.capture().finishCapture().message();
    };

    EXPECT_EQ(capture200(28), kNoZone);
    EXPECT_EQ(state(), CaptureState::Idle);
    EXPECT_EQ(samplesOf(28), std::vector<int16_t>(50, 7));
    EXPECT_EQ(instrument.kit().copySlot(28).name, "Filler");
    EXPECT_EQ(instrument.parameters().value("p28_start"), 0.25f);

    // With 150 of its own in zone 0, the target's old sample makes room for 200.
    occupy({{24, 0, 64850}, {28, 0, 150, 7}});
    EXPECT_EQ(capture200(28), "Captured 0.008 seconds.");
    EXPECT_EQ(samplesOf(28).size(), 200u);
    EXPECT_EQ(instrument.kit().copySlot(28).zone, 0);
    EXPECT_EQ(instrument.parameters().value("p28_start"), 0.0f);
}
} // namespace ostravel
