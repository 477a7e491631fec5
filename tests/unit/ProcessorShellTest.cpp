/*
 * Covers what a host meets outside the audio callback: the processor's identity, its single
 * program, preparing at a sample rate, the pad settings read from parameters and the editor
 * window. Each test builds a fresh processor and uses test access where the public interface does
 * not reach. Preparing is the central step: it passes the sample rate to the engine, places the
 * master gain without a ramp and waits for the callback lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/InstrumentTestAccess.h"

namespace ostravel
{

TEST(ProcessorShell, IdentityAndProgram)
{
    Quarnel processor;
    EXPECT_EQ(processor.getName(), "Ostravel");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 5.0);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    // The name does not depend on the index, even for numbers outside the single program.
    for (int index : {0, 1, -1, 7, 1000})
        EXPECT_EQ(processor.getProgramName(index), "User kit") << index;
    // Choosing or renaming a program has no effect, as the checks below show.
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "Other");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "User kit");
    EXPECT_FALSE(processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ(processor.getBypassParameter(), nullptr);
}

TEST(ProcessorShell, UsableBeforePrepare)
{
    Quarnel processor;
    EXPECT_DOUBLE_EQ(InstrumentTestAccess::sampleRate(processor), 48000.0);
    EXPECT_DOUBLE_EQ(InstrumentTestAccess::engine(processor).sampleRate, 48000.0);
    // Outputs 3 and 4 are already designed for 48 kHz rather than passing through.
    EXPECT_NE(InstrumentTestAccess::engine(processor).outputFilters[0].b1, 0.0);
    EXPECT_FALSE(InstrumentTestAccess::masterGain(processor).isSmoothing());
}

TEST(ProcessorShell, PrepareSetsMasterGainWithoutRampAtEveryRate)
{
    Quarnel processor;
    processor.prepareToPlay(44100.0, 512);
    // Refers to the live gain object, so the checks after the second prepare read its new state.
    auto& gain = InstrumentTestAccess::masterGain(processor);
    // The master starts at -8 dB, and 10 to the power of -8 x 0.05 is about 0.398.
    EXPECT_FLOAT_EQ(gain.getCurrentValue(), std::pow(10.0f, -8.0f * 0.05f));
    EXPECT_FALSE(gain.isSmoothing());

    // The value changes between the two prepares, so a gain that ramped would still stand at the
    // old level when checked.
    processor.parameterState().getParameter("master")->setValueNotifyingHost(
        processor.parameterState().getParameter("master")->convertTo0to1(-20.0f));
    processor.prepareToPlay(96000.0, 64);
    EXPECT_DOUBLE_EQ(InstrumentTestAccess::sampleRate(processor), 96000.0);
    EXPECT_DOUBLE_EQ(InstrumentTestAccess::engine(processor).sampleRate, 96000.0);
    EXPECT_FLOAT_EQ(gain.getCurrentValue(), std::pow(10.0f, -20.0f * 0.05f));
    EXPECT_FLOAT_EQ(gain.getTargetValue(), gain.getCurrentValue());
    EXPECT_FALSE(gain.isSmoothing());

    // The ramp length is floor(rate x 0.02) samples: a new target arrives after exactly 1920 steps.
    gain.setTargetValue(1.0f);
    // One step short of the full length the gain is still moving; the next step lands on the
    // target.
    gain.skip(1919);
    EXPECT_TRUE(gain.isSmoothing());
    gain.skip(1);
    EXPECT_FALSE(gain.isSmoothing());
    EXPECT_FLOAT_EQ(gain.getCurrentValue(), 1.0f);
}

TEST(ProcessorShell, PadSettingsComeFromTheParametersWithoutLookups)
{
    Quarnel processor;
    const auto& refs = processor.instrument().parameterRefs();

    // Pad 9 has not been touched, so this reads the defaults. Its output is counted from 0 here,
    // but from 1 in the parameter.
    const auto defaults = processor.instrument().readPadSettings(9);
    EXPECT_FLOAT_EQ(defaults.level, 0.8f);
    EXPECT_FLOAT_EQ(defaults.decay, 2.5f);
    EXPECT_FLOAT_EQ(defaults.end, 1.0f);
    EXPECT_EQ(defaults.output, 1);
    EXPECT_FALSE(defaults.reverse);

    // Written straight into the value behind the parameter, so the next read must see it without
    // any notification.
    refs.pads[4].out->store(1.0f);
    EXPECT_EQ(processor.instrument().readPadSettings(4).output, 0);
    refs.pads[4].out->store(8.0f);
    EXPECT_EQ(processor.instrument().readPadSettings(4).output, 7);
    refs.pads[4].out->store(2.5f); // ties go to the even neighbour
    EXPECT_EQ(processor.instrument().readPadSettings(4).output, 1);
    // Reverse switches on above 0.5, so exactly 0.5 is still off.
    refs.pads[4].reverse->store(0.5f);
    EXPECT_FALSE(processor.instrument().readPadSettings(4).reverse);
    refs.pads[4].reverse->store(0.51f);
    EXPECT_TRUE(processor.instrument().readPadSettings(4).reverse);

    processor.instrument().setParameterWithGesture("p31_tune", -3.25f);
    processor.instrument().setParameterWithGesture("p31_loop", 0.4f);
    const auto last = processor.instrument().readPadSettings(31);
    EXPECT_FLOAT_EQ(last.tune, -3.25f);
    EXPECT_FLOAT_EQ(last.loop, 0.4f);
}

TEST(ProcessorShell, PrepareWaitsForAMessageThreadCommandHoldingTheCallbackLock)
{
    // A command holds the callback lock on another thread (as a message-thread import or restore
    // does) while the standalone player, which holds only its own lock, prepares the processor.
    Quarnel processor;
    std::atomic<bool> locked{false};
    std::atomic<bool> released{false};
    std::thread command(
        [&]
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            locked = true;
            // The pause gives prepareToPlay time to run into the held lock.
            juce::Thread::sleep(200);
            // Set while the lock is still held, so a prepareToPlay that returns with this flag
            // false did not wait.
            released = true;
        });
    // Preparing before the thread owns the lock could finish at once and test nothing.
    while (!locked)
        juce::Thread::yield();

    processor.prepareToPlay(44100.0, 256);
    EXPECT_TRUE(released.load()); // it waited for the command to let go
    command.join();
    EXPECT_DOUBLE_EQ(InstrumentTestAccess::engine(processor).sampleRate, 44100.0);
}

TEST(ProcessorShell, EditorIsTheFixedSizeWindow)
{
    Quarnel processor;
    // The caller owns the editor that createEditor returns. Declared after the processor, it is
    // destroyed first, as an editor must not outlive its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1180);
    EXPECT_EQ(editor->getHeight(), 842);
}
} // namespace ostravel
