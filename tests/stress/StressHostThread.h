#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

#include "processor/Quarnel.h"
#include "stress/BlockTimes.h"
#include "stress/LockHolds.h"
#include "stress/StressChecks.h"

namespace ostravel
{
// A host's own thread, which saves and restores the plug-in's state whenever it likes (a
// project save, an undo, a preset change) while the message thread runs the editor and its
// commands and the audio thread plays. It saves with getStateInformation and restores what it
// saved with setStateInformation, as a host does; now and then it opens one of the kits, or the
// broken one. After each restore or opening the sample memory's invariants must hold.
class StressHostThread final : public juce::Thread
{
public:
    enum class Command
    {
        save,
        restore,
        openKit,
        openBrokenKit,
        checkMemory, // this program's own check after a restore or an opening
    };

    struct Span
    {
        Command command;
        double start;
        double end;
    };

    StressHostThread(Quarnel& processorIn, std::array<juce::File, 2> kitsIn, juce::File brokenKitIn,
                     juce::int64 seed)
        : juce::Thread("stress host")
        , processor(processorIn)
        , kits(std::move(kitsIn))
        , brokenKit(std::move(brokenKitIn))
        , random(seed + 2)
    {
        spans.reserve(1u << 16);
    }

    ~StressHostThread() override { stopThread(60000); }

    // After the thread has stopped.
    const std::vector<Span>& commands() const { return spans; }
    bool failed() const { return checks.failed(); }
    // The kernel's id of the thread (LockHolds names threads so), once it has started.
    int threadId() const { return kernelId.load(); }

    void run() override
    {
        kernelId.store(LockHolds::currentThread());
        while (!threadShouldExit())
        {
            const int roll = random.nextInt(10);
            if (roll < 8)
            {
                juce::MemoryBlock block;
                timed(Command::save, [&] { processor.getStateInformation(block); });
                timed(Command::restore, [&]
                      { processor.setStateInformation(block.getData(), static_cast<int>(block.getSize())); });
                check("after a restore on the host's thread");
            }
            else if (roll < 9)
            {
                bool opened = false;
                timed(Command::openKit,
                      [&]
                      {
                          opened = processor.instrument()
                                       .files()
                                       .openKit(kits[static_cast<size_t>(random.nextInt(2))])
                                       .succeeded();
                      });
                checks.expect(opened, "a saved kit did not open on the host's thread");
                check("after opening a kit on the host's thread");
            }
            else
            {
                bool opened = true;
                timed(Command::openBrokenKit,
                      [&] { opened = processor.instrument().files().openKit(brokenKit).succeeded(); });
                checks.expect(!opened, "a broken kit opened on the host's thread");
                check("after a refused kit on the host's thread");
            }
            wait(1 + random.nextInt(20)); // ms; a notify (stopThread) ends it early
        }
    }

private:
    template <typename Body>
    void timed(Command command, Body&& body)
    {
        const double start = BlockTimes::now();
        body();
        spans.push_back({command, start, BlockTimes::now()});
    }

    void check(const char* when)
    {
        timed(Command::checkMemory, [&] { checks.checkInvariants(processor, when); });
    }

    Quarnel& processor;
    const std::array<juce::File, 2> kits;
    const juce::File brokenKit;
    juce::Random random;
    std::vector<Span> spans;
    StressChecks checks;
    std::atomic<int> kernelId{0};
};
} // namespace ostravel
