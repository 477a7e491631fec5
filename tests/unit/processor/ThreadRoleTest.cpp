#include <gtest/gtest.h>

#include <thread>

#include "processor/ThreadRole.h"
#include "support/StandaloneInstrument.h"

namespace ostravel
{
#if OSTRAVEL_CHECK_THREAD_ROLES
// In the builds that check thread roles, a command called from inside the audio callback (whose
// thread the callback marks, as here) stops the program, whichever command it is: every command
// takes one of the instrument's locks, and the status line checks its own writer.
TEST(ThreadRoles, ACommandCalledOnTheAudioThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StandaloneInstrument instrument;
    struct Case
    {
        const char* name;
        void (*command)(Instrument&);
    };
    const Case cases[] = {
        {"clearSegment", [](Instrument& i) { i.sequences().clearSegment(0); }},
        {"setSegmentBars", [](Instrument& i) { i.sequences().setSegmentBars(0, 2); }},
        {"undoEdit", [](Instrument& i) { i.edits().undoEdit(); }},
        {"setStatusText", [](Instrument& i) { i.panel().setStatusText("from the audio thread"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                const AudioThreadMark audio;
                c.command(*instrument);
            },
            "Thread role broken");
    }
}

// The mark lasts as long as the callback: the thread that rendered a block (the renderer's
// own, or a host's that also saves) may call commands after it.
TEST(ThreadRoles, TheAudioCallbackMarksItsThreadOnlyWhileItRuns)
{
    StandaloneInstrument instrument;
    instrument->audio().prepare(48000.0);
    juce::MidiBuffer midi;
    std::thread host(
        [&]
        {
            instrument.render(64, midi);
            EXPECT_FALSE(ThreadRole::onAudioThread());
            instrument->sequences().clearSegment(0);
        });
    host.join();
    EXPECT_FALSE(ThreadRole::onAudioThread());
}

// The instrument's timer work belongs to the message thread.
TEST(ThreadRoles, TimerWorkOffTheMessageThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StandaloneInstrument instrument;
    EXPECT_DEATH(
        {
            std::thread other([&] { instrument->capture().settleFinishedWork(); });
            other.join();
        },
        "Thread role broken");
}
#endif
} // namespace ostravel
