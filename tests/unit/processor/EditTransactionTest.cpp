#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/MidiNoteMap.h"
#include "processor/LockOrder.h"
#include "processor/parameters/ParameterIds.h"
#include "support/InstrumentWithFiles.h"
#include "support/MessagePump.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

using namespace ostravel;

namespace
{

// A burst of noise every `spacing` frames, `hits` times.
juce::AudioBuffer<float> bursts(int hits, int spacing)
{
    juce::AudioBuffer<float> audio(1, hits * spacing);
    audio.clear();
    juce::Random random(7);
    for (int hit = 0; hit < hits; ++hit)
        for (int i = 0; i < 400; ++i)
            audio.setSample(0, hit * spacing + i, (random.nextFloat() * 2.0f - 1.0f) * 0.8f);
    return audio;
}

const juce::String historyCleared{"The kit changed outside the undo history; the history is cleared."};

class EditTransaction : public InstrumentWithFiles
{
};

// What only the framework's processor does around an edit: the host's save on a thread of its
// own, the processor's message-thread timer.
class EditTransactionInTheShell : public ProcessorWithFiles
{
};
} // namespace

// A chop whose recording gives no tempo leaves "tempo" alone, and so does its undo: a tempo the
// user set after the chop stays.
TEST_F(EditTransaction, UndoingAChopThatSetNoTempoKeepsALaterTempoChange)
{
    const auto file = write("short", bursts(8, 1600)); // 0.29 s: no bar count gives 70-180 BPM
    const auto emptyPad = rig.instrument().kit().copySlot(8);
    const auto report = rig.instrument().kit().chopIntoBank(1, file, true);
    ASSERT_TRUE(report.stored()) << report.message();
    ASSERT_FALSE(report.pattern.has_value());

    rig.set(ParameterIds::tempo, 133.0f);
    EXPECT_EQ(rig.instrument().edits().undoEdit().message(), "Undone: chop short.wav.");
    EXPECT_EQ(rig.instrument().parameters().value(ParameterIds::tempo), 133.0f);
    EXPECT_EQ(rig.instrument().kit().copySlot(8), emptyPad);
}

// Live hits recorded by the audio thread while the message thread undoes and redoes: an undo
// either takes the newest REC pass or the whole edit under it, never clears the history and
// never leaves an edit half undone.
TEST_F(EditTransaction, LiveHitsDuringUndoNeverClearTheHistoryOrSplitAnEdit)
{
    // Two seconds each: one bar at 120 BPM, so each chop also writes the segment REC plays.
    const auto first = write("first", bursts(8, 11025));
    const auto second = write("second", bursts(8, 11025));
    ASSERT_TRUE(rig.instrument().kit().chopIntoBank(0, second, true).pattern.has_value());
    rig.instrument().sequences().setRunRequested(true);
    rig.instrument().sequences().setStepRecord(true);

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            while (!done.load())
            {
                midi.clear();
                midi.addEvent(juce::MidiMessage::noteOn(1, kFirstPadNote + 20, static_cast<juce::uint8>(90)),
                              0);
                buffer.clear();
                rig.standalone.renderBlock(buffer, 0, midi, nullptr);
            }
        });

    for (int round = 0; round < 60; ++round)
    {
        // The file the bank does not hold now, so that every chop changes the pads.
        const bool holdsFirst = rig.instrument().kit().copySlot(0).name.startsWith("first");
        const auto chopped = rig.instrument().kit().chopIntoBank(0, holdsFirst ? second : first, true);
        ASSERT_TRUE(chopped.stored()) << chopped.message();
        const auto message = rig.instrument().edits().undoEdit().message();
        EXPECT_NE(message, historyCleared) << "round " << round;
        // Bank A's eight pads come from one file, whichever edit the undo took back.
        const auto name = rig.instrument().kit().copySlot(0).name.upToLastOccurrenceOf(" ", false, false);
        for (int slot = 1; slot < 8; ++slot)
            EXPECT_EQ(rig.instrument().kit().copySlot(slot).name.upToLastOccurrenceOf(" ", false, false),
                      name)
                << "round " << round << " slot " << slot;
    }
    done.store(true);
    audio.join();
}

// A save on another thread while an import announces its play region waits for it: the saved
// kit never pairs the new sample with the old start, end and loop.
TEST_F(EditTransactionInTheShell, ASaveDuringAnImportSeesTheNewSampleWithItsPlayRegion)
{
    const auto file = write("hit", bursts(1, 3000));
    rig.set("p3_start", 0.4f);
    rig.set("p3_end", 0.6f);

    struct SaveOnFirstChange : juce::AudioProcessorParameter::Listener
    {
        Quarnel& processor;
        std::thread saver;
        juce::MemoryBlock saved;
        std::atomic<bool> finished{false};

        explicit SaveOnFirstChange(Quarnel& p)
            : processor(p)
        {
        }
        void parameterValueChanged(int, float) override
        {
            if (saver.joinable())
                return;
            saver = std::thread(
                [this]
                {
                    processor.getStateInformation(saved);
                    finished.store(true);
                });
            // Give the save every chance to run now, in the middle of the announcement.
            for (int i = 0; i < 200 && !finished.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        void parameterGestureChanged(int, bool) override {}
    } listener(rig.processor);

    auto* start = rig.processor.parameterState().getParameter("p3_start");
    start->addListener(&listener);
    ASSERT_TRUE(rig.processor.instrument().kit().importAudioFile(3, file).stored());
    start->removeListener(&listener);
    ASSERT_TRUE(listener.saver.joinable());
    listener.saver.join();

    Quarnel reopened;
    reopened.setStateInformation(listener.saved.getData(), static_cast<int>(listener.saved.getSize()));
    EXPECT_EQ(reopened.instrument().kit().copySlot(3).name, "hit");
    EXPECT_EQ(reopened.instrument().parameters().value("p3_start"), 0.0f);
    EXPECT_EQ(reopened.instrument().parameters().value("p3_end"), 1.0f);
}

// RUN and REC toggled from two threads at once: every toggle counts.
TEST(TransportSwitches, TogglesFromTwoThreadsLoseNone)
{
    StandaloneInstrument instrument;
    for (const bool run : {true, false})
    {
        const auto toggle = [&]
        { run ? instrument->sequences().toggleRun() : instrument->sequences().toggleStepRecord(); };
        const auto state = [&]
        { return run ? instrument->sequences().runRequested() : instrument->sequences().stepRecordOn(); };
        const bool before = state();
        std::thread other(
            [&]
            {
                for (int i = 0; i < 200000; ++i)
                    toggle();
            });
        for (int i = 0; i < 200001; ++i)
            toggle();
        other.join();
        EXPECT_NE(state(), before) << (run ? "RUN" : "REC") << ": an odd number of toggles in all";
    }
}

// With no panel open, a finished capture is stored and an ended REC pass becomes an edit, on
// the processor's own message-thread timer.
TEST_F(EditTransactionInTheShell, CapturesAndRecordPassesSettleWithNoPanel)
{
    ASSERT_TRUE(rig.setLayout({}, juce::AudioChannelSet::stereo()));
    rig.prepare();
    rig.processor.instrument().capture().beginCapture(5, true);
    rig.render(4800, 0.5f);
    ASSERT_TRUE(rig.processor.instrument().capture().stopInputRecording());

    rig.processor.instrument().sequences().setRunRequested(true);
    rig.processor.instrument().sequences().setStepRecord(true);
    rig.noteOn(kFirstPadNote + 9, 100, 0);
    rig.render(512);
    rig.midi.clear();
    rig.processor.instrument().sequences().setStepRecord(false);
    rig.render(512);
    const auto editsBefore = rig.processor.instrument().edits().undoableEdits();

    MessagePump::runFor(400);
    EXPECT_EQ(rig.processor.instrument().capture().captureState(), CaptureState::Idle);
    EXPECT_EQ(rig.processor.instrument().kit().copySlot(5).name, "Recorded input");
    EXPECT_EQ(rig.processor.instrument().panel().statusText(), "Captured 0.100 seconds.");
    EXPECT_EQ(rig.processor.instrument().edits().undoableEdits(), editsBefore + 2);
    EXPECT_EQ(rig.processor.instrument().edits().undoEdit().message(), "Undone: capture A6.");
    EXPECT_EQ(rig.processor.instrument().edits().undoEdit().message(), "Undone: REC pass.");
}

// A bank or bar page out of range is shown as the nearest one, never read outside the cells.
TEST(EditorFace, LightsForABankOrBarPageOutOfRangeShowTheNearest)
{
    StandaloneInstrument instrument;
    instrument->sequences().clearSegment(0);
    instrument->sequences().toggleStep(0, 0, 0);
    instrument->sequences().toggleStep(0, 0, 63);
    EditorSnapshot::Lights lights;
    instrument->panel().fillLightsSnapshot(lights, -1, 0);
    EXPECT_EQ(lights.bank, 0);
    EXPECT_TRUE(lights.stepsLit[0]);
    instrument->panel().fillLightsSnapshot(lights, 9, 7);
    EXPECT_EQ(lights.bank, 3);
    EXPECT_TRUE(lights.stepsLit[15]);
}

// The order the instrument's locks are taken in: a later one never before an earlier one, and
// the same one again at any time.
TEST(LockOrder, ALockMayBeTakenOnlyWhileNothingAfterItIsHeld)
{
    HeldLocks held;
    EXPECT_TRUE(held.mayTake(LockRank::callback));
    held.counts[static_cast<size_t>(LockRank::stateOrder)] = 1;
    EXPECT_TRUE(held.mayTake(LockRank::stateOrder));
    EXPECT_TRUE(held.mayTake(LockRank::callback));
    EXPECT_FALSE(held.mayTake(LockRank::editOrder));
    held.counts[static_cast<size_t>(LockRank::callback)] = 2;
    EXPECT_FALSE(held.mayTake(LockRank::stateOrder));
    EXPECT_TRUE(held.mayTake(LockRank::callback));
}

#if OSTRAVEL_CHECK_LOCK_ORDER
// In the builds that check it, a wrong nesting stops the program.
TEST(LockOrder, AWrongNestingStopsTheProgramWhereTheOrderIsChecked)
{
    juce::CriticalSection first, second;
    EXPECT_DEATH(
        {
            const OrderedLock callback(second, LockRank::callback);
            const OrderedLock state(first, LockRank::stateOrder);
        },
        "Lock order broken");
}
#endif
