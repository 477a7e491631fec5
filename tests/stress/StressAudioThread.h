#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/Quarnel.h"
#include "stress/BlockTimes.h"

namespace ostravel
{
// The host's audio thread: 64-sample blocks back to back, each under the processor's callback
// lock as the VST3 client calls it, with MIDI notes and controllers, bursts on the side input
// that set off armed captures, and a transport that plays, stops, loops back and jumps ahead.
class StressAudioThread final : public juce::Thread, private juce::AudioPlayHead
{
public:
    // times: each whole block, the wait for the lock included; waits: the wait alone; work: the
    // processor time this thread spent in processBlock, which leaves out the time the thread
    // was not running (on two busy cores the scheduler takes it off for milliseconds at times).
    StressAudioThread(Quarnel& processorIn, BlockTimes& timesIn, BlockTimes& waitsIn, BlockTimes& workIn,
                      juce::int64 seed)
        : juce::Thread("stress audio")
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

    void run() override
    {
        constexpr int kBlock = 64;
        const int channels =
            std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize(1024);

        while (!threadShouldExit())
        {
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
                const double cpuStart = BlockTimes::threadCpuNow();
                processor.processBlock(buffer, midi);
                work.add(start, BlockTimes::threadCpuNow() - cpuStart);
            }
            times.add(start, BlockTimes::now() - start);
            ++blocks;
        }
    }

private:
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

    Quarnel& processor;
    BlockTimes& times;
    BlockTimes& waits;
    BlockTimes& work;
    juce::Random random;
    std::atomic<juce::int64> blocks{0};

    // Read by the processor on this same thread only.
    bool playing = true;
    double ppq = 0.0;
    double bpm = 120.0;
};
} // namespace ostravel
