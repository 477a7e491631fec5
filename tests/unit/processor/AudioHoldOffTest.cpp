#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "support/AudioFileFixtures.h"
#include "support/ProcessorRig.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

namespace ostravel
{

// Commands that change the kit tell the host and the editor about new parameter values after
// letting go of the callback lock, so a slow listener never stalls the audio callback; until
// they are done, an audio block is silent and changes nothing, as when the lock is busy.
namespace
{
// Watches every parameter change a command announces: whether another thread could take the
// callback lock at that moment, and what an audio block rendered right then does.
struct AnnouncementWatch : juce::AudioProcessorListener
{
    explicit AnnouncementWatch(ProcessorRig& rigIn)
        : rig(rigIn)
    {
        rig.processor.addListener(this);
    }
    ~AnnouncementWatch() override { rig.processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override
    {
        ++announcements;

        bool free = false;
        std::thread other(
            [&]
            {
                auto& lock = rig.processor.getCallbackLock();
                free = lock.tryEnter();
                if (free)
                    lock.exit();
            });
        other.join();
        lockWasFree = lockWasFree && free;

        rig.processor.instrument().audio().queuePadHit(0, 1.0f);
        rig.noteOn(36, 127, 0);
        const auto& block = rig.render(64);
        for (int i = 0; i < 64; ++i)
            silent = silent && block.getSample(0, i) == 0.0f;
        pendingHitKept = pendingHitKept && rig.processor.instrument().audio().queuedPadHit(0) == 1.0f;
        rig.processor.instrument().audio().queuePadHit(0, 0.0f);
        rig.midi.clear();
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    ProcessorRig& rig;
    int announcements = 0;
    bool lockWasFree = true;
    bool silent = true;
    bool pendingHitKept = true;
};

void expectHeldOffWhileAnnouncing(const char* command, const std::function<void(ProcessorRig&)>& run)
{
    SCOPED_TRACE(command);
    ProcessorRig rig;
    rig.prepare(48000.0, 64);
    rig.loadLoop(0, 2000); // pad 0 plays loud as soon as anything triggers it
    rig.set("p0_start", 0.25f);
    rig.set("p0_end", 0.75f);

    {
        AnnouncementWatch watch(rig);
        run(rig);
        EXPECT_GT(watch.announcements, 0);
        EXPECT_TRUE(watch.lockWasFree);
        EXPECT_TRUE(watch.silent);
        EXPECT_TRUE(watch.pendingHitKept);
    }

    // Afterwards the callback runs again, with the new kit and its parameters together.
    rig.processor.instrument().audio().queuePadHit(0, 1.0f);
    rig.render(64);
    EXPECT_EQ(rig.processor.instrument().audio().queuedPadHit(0), 0.0f);
}
} // namespace

TEST(AudioHoldOff, CommandsAnnounceNewParameterValuesWithoutTheLockWhileTheCallbackWaits)
{
    expectHeldOffWhileAnnouncing("commit trim",
                                 [](ProcessorRig& rig) { rig.processor.instrument().kit().commitTrim(0); });

    expectHeldOffWhileAnnouncing(
        "import",
        [](ProcessorRig& rig)
        {
            AudioFileFixtures::ScratchFolder scratch;
            const auto audio = AudioFileFixtures::makeAudio(
                1, 4800, [](int, int i) { return 0.1f * static_cast<float>(i % 7); });
            const auto file =
                AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::wav16, "short", 48000.0, audio);
            EXPECT_EQ(rig.processor.instrument().kit().importAudioFile(0, file).message(),
                      "Imported short.wav.");
        });

    expectHeldOffWhileAnnouncing("capture",
                                 [](ProcessorRig& rig)
                                 {
                                     ASSERT_TRUE(rig.setLayout({}, juce::AudioChannelSet::stereo()));
                                     rig.processor.instrument().capture().beginCapture(0, true);
                                     rig.render(4800, 0.5f);
                                     rig.processor.instrument().capture().stopInputRecording();
                                     EXPECT_EQ(rig.processor.instrument().capture().finishCapture().message(),
                                               "Captured 0.100 seconds.");
                                 });

    expectHeldOffWhileAnnouncing("restore",
                                 [](ProcessorRig& rig)
                                 {
                                     StandaloneInstrument other;
                                     other->parameters().setWithGesture("p0_start", 0.5f);
                                     other->parameters().setWithGesture("master", -20.0f);
                                     EXPECT_TRUE(
                                         StateTestKit::restore(rig.processor, StateTestKit::stateOf(*other)));
                                 });
}
} // namespace ostravel
