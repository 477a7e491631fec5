#pragma once

#include <algorithm>
#include <vector>

#include "sequencer/StepClock.h"

namespace ostravel
{
// Drives the step clock sample by sample, the way the audio callback does, and records which pad
// each step played at which sample. It owns the segments, the chain and the block snapshots that
// the processor owns in the plug-in.
class ClockRig final : public StepClockOutput
{
public:
    struct Hit
    {
        long long sample;
        int slot;
        float velocity;
    };

    // The block snapshots the clock reads.
    SegmentStore segments{};
    std::vector<int> songChain{0};
    bool sync = false;
    bool song = false;
    int selectedSegment = 0;
    double swing = 0.5;

    StepClock clock;

    StepClockBlock block() { return {sync, song, selectedSegment, swing, &segments, &songChain}; }
    const StepClock::State& state() const { return clock.state(); }
    void advance(double position, double bps, bool playing)
    {
        clock.advance(block(), position, bps, playing, *this);
    }
    void recordHit(int slot, float velocity) { clock.recordHit(block(), slot, velocity); }

    std::vector<Hit> hits;
    int voiceStops = 0;
    long long now = 0; // samples run so far

    void playStepHit(int slot, float velocity, double) noexcept override
    {
        hits.push_back({now, slot, velocity});
    }
    void stopAllVoices() noexcept override { ++voiceStops; }

    static double beatsPerSample(double bpm, double rate = 48000.0) { return bpm / (rate * 60.0); }

    // At the internal tempo the clock is fed its own running position.
    void runInternal(long long samples, bool run = true, double bpm = 120.0)
    {
        const double bps = beatsPerSample(bpm);
        for (long long i = 0; i < samples; ++i, ++now)
            advance(clock.state().beatPosition, bps, run);
    }

    // One host block in sync: sample i lies at the block's PPQ position + i x bps.
    void runHostBlock(double ppq, int samples, bool playing = true, double bpm = 120.0)
    {
        const double bps = beatsPerSample(bpm);
        for (int i = 0; i < samples; ++i, ++now)
            advance(ppq + i * bps, bps, playing);
    }

    // A host playing on from `startPpq` in blocks, reporting each block's position from its first
    // sample as hosts do.
    void runHost(double startPpq, long long samples, int blockSize, double bpm = 120.0)
    {
        const double bps = beatsPerSample(bpm);
        for (long long done = 0; done < samples;)
        {
            const auto n = static_cast<int>(std::min<long long>(blockSize, samples - done));
            runHostBlock(startPpq + static_cast<double>(done) * bps, n, true, bpm);
            done += n;
        }
    }

    std::vector<long long> samplesOf(int slot) const
    {
        std::vector<long long> result;
        for (const auto& h : hits)
            if (h.slot == slot)
                result.push_back(h.sample);
        return result;
    }

    void fillEveryStep(int segment, int slot, uint8_t value = 100)
    {
        for (int step = 0; step < segments[static_cast<size_t>(segment)].stepCount(); ++step)
            segments[static_cast<size_t>(segment)].cell(slot, step) = value;
    }
};
} // namespace ostravel
