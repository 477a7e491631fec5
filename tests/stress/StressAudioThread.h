#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include "processor/Quarnel.h"
#include "stress/BlockTimes.h"
#include "stress/ThreadUsage.h"

namespace ostravel
{
// The host's audio thread: 64-sample blocks, each under the processor's callback lock as the
// VST3 client calls it, with MIDI notes and controllers, bursts on the side input that set off
// armed captures, and a transport that plays, stops, loops back and jumps ahead.
//
// Paced (pace > 0), it runs like a device's callback: block n starts at its deadline, n block
// lengths of 48 kHz divided by the pace after the first, on a thread at real-time priority
// (SCHED_FIFO), so that its waits measure the processor's lock holds rather than the
// scheduler's. A block that ends after the next one is due has missed its deadline: it is
// counted, and the next block starts at once, without a burst to catch up. Unpaced (pace 0), it
// runs blocks back to back at normal priority, for the most interleavings in the sanitizer runs.
class StressAudioThread final : public juce::Thread, private juce::AudioPlayHead
{
public:
    // times: each whole block, the wait for the lock included; waits: the wait alone; work: the
    // processor time this thread spent in processBlock, which leaves out the time the thread
    // was not running (on two busy cores the scheduler takes it off for milliseconds at times).
    // With `measureUsage`, each processBlock's use of the thread (ThreadUsage) is read as well,
    // and the longest and the busiest are kept.
    StressAudioThread(Quarnel& processorIn, BlockTimes& timesIn, BlockTimes& waitsIn, BlockTimes& workIn,
                      juce::int64 seed, double paceIn, bool measureUsageIn)
        : juce::Thread("stress audio")
        , pace(paceIn)
        , measureUsage(measureUsageIn)
        , processor(processorIn)
        , times(timesIn)
        , waits(waitsIn)
        , work(workIn)
        , random(seed + 1)
    {
        processor.setPlayHead(this);
    }

    ~StressAudioThread() override
    {
        stopThread(2000);
        processor.setPlayHead(nullptr);
    }

    juce::int64 blocksRun() const { return blocks.load(); }
    // Paced blocks that ended after the next block was due.
    juce::int64 deadlinesMissed() const { return missed.load(); }

    // One processBlock call: when it began and what the thread used in it.
    struct BlockUsage
    {
        double start = 0.0;
        ThreadUsage used;
    };
    // After the thread has stopped, with measureUsage: the processBlock with the longest wall
    // time and the one with the most processor time.
    const BlockUsage& longestBlock() const { return longest; }
    const BlockUsage& busiestBlock() const { return busiest; }

    // Whether the thread runs at real-time priority; waits until the thread has asked. The
    // message says what was asked for and what the system answered.
    bool realtimeGranted(juce::String& message) const
    {
        while (priorityAnswer.load() == 0)
            juce::Thread::sleep(1);
        message = priorityMessage;
        return priorityAnswer.load() > 0;
    }

    void run() override
    {
        constexpr int kBlock = 64;
        askForRealtimePriority();
        const double period = kBlock / 48000.0 / std::max(pace, 1.0);
        double due = BlockTimes::now();
        const int channels =
            std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize(1024);

        while (!threadShouldExit())
        {
            if (pace > 0.0)
                sleepUntil(due);
            const auto block = blocks.load();
            buffer.clear();
            if (block % 200 < 8) // a burst well above the -36 dB threshold, now and then
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < kBlock; ++i)
                        buffer.setSample(ch, i,
                                         0.5f * std::sin(0.07f * static_cast<float>(i + block * kBlock)));

            midi.clear();
            if (random.nextInt(6) == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36 + random.nextInt(32),
                                                        static_cast<juce::uint8>(1 + random.nextInt(127))),
                              random.nextInt(kBlock));
            if (random.nextInt(500) == 0)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), random.nextInt(kBlock));

            moveTransport();

            const double start = BlockTimes::now();
            {
                const juce::ScopedLock lock(processor.getCallbackLock());
                waits.add(start, BlockTimes::now() - start);
                const auto usageStart = measureUsage ? ThreadUsage::now() : ThreadUsage{};
                const double cpuStart = BlockTimes::threadCpuNow();
                processor.processBlock(buffer, midi);
                work.add(start, BlockTimes::threadCpuNow() - cpuStart);
                if (measureUsage)
                    keepIfWorst({usageStart.wall, ThreadUsage::now().since(usageStart)});
            }
            const double end = BlockTimes::now();
            times.add(start, end - start);
            ++blocks;

            if (pace > 0.0)
            {
                due += period; // when the next block is due: this one's deadline
                if (end > due)
                {
                    ++missed;
                    due = end;
                }
            }
        }
    }

private:
    static constexpr int kRealtimePriority = 80;

    void keepIfWorst(const BlockUsage& block) noexcept
    {
        if (block.used.wall > longest.used.wall)
            longest = block;
        if (block.used.cpu > busiest.used.cpu)
            busiest = block;
    }

    // Before the first block, as a device's callback thread is set up. Unpaced, the thread stays
    // at normal priority: a real-time thread that never sleeps would take a whole core.
    void askForRealtimePriority()
    {
        if (pace <= 0.0)
        {
            priorityMessage = "audio thread: unpaced, normal priority";
            priorityAnswer.store(-1);
            return;
        }
        sched_param parameters{};
        parameters.sched_priority = kRealtimePriority;
        const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
        if (error == 0)
            priorityMessage = "audio thread: SCHED_FIFO priority " + juce::String(kRealtimePriority) +
                              " granted, paced at " + juce::String(pace) + " x real time";
        else
            priorityMessage = "audio thread: SCHED_FIFO NOT granted (" + juce::String(std::strerror(error)) +
                              "); running at normal priority, paced at " + juce::String(pace) +
                              " x real time";
        priorityAnswer.store(error == 0 ? 1 : -1);
    }

    // Sleeps until `when` (BlockTimes::now() seconds, the monotonic clock).
    static void sleepUntil(double when) noexcept
    {
        if (when <= BlockTimes::now())
            return;
        timespec t{};
        const double whole = std::floor(when);
        t.tv_sec = static_cast<time_t>(whole);
        t.tv_nsec = static_cast<long>((when - whole) * 1e9);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR)
        {
        }
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        return info;
    }

    void moveTransport()
    {
        if (playing)
            ppq += 64.0 * bpm / (60.0 * 48000.0);
        const int roll = random.nextInt(1000);
        if (roll < 3)
            ppq = std::max(0.0, ppq - 4.0); // the host loops back
        else if (roll < 5)
            ppq += 2.5; // or locates ahead
        else if (roll < 6)
            playing = !playing;
        else if (roll < 7)
            bpm = 60.0 + random.nextInt(180);
    }

    const double pace;
    const bool measureUsage;
    Quarnel& processor;
    BlockTimes& times;
    BlockTimes& waits;
    BlockTimes& work;
    juce::Random random;
    std::atomic<juce::int64> blocks{0};
    std::atomic<juce::int64> missed{0};
    BlockUsage longest; // this thread's until it stops
    BlockUsage busiest;
    std::atomic<int> priorityAnswer{0}; // 0 not asked yet, 1 granted, -1 not
    juce::String priorityMessage;       // written before priorityAnswer, read after it

    // Read by the processor on this same thread only.
    bool playing = true;
    double ppq = 0.0;
    double bpm = 120.0;
};
} // namespace ostravel
