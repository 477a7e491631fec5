#pragma once

#include <atomic>
#include <vector>

#include "sequencer/Segment.h"

// Where the step clock sends what it plays. The processor plays pads through its voice engine;
// a test records the hits with the sample at which they fire.
class StepClockOutput
{
public:
    virtual ~StepClockOutput() = default;

    // A hit of a step: pad slot 0..31, velocity (cell value / 127).
    virtual void playStepHit(int slot, float velocity) noexcept = 0;

    // The clock stopped after running: every voice falls silent.
    virtual void stopAllVoices() noexcept = 0;
};

// The per-sample step clock of the sequencer. It works on clock state that the processor owns
// (and a test owns in its place), bound once at construction:
//
// - `beatPosition`: the running position at the internal tempo; after each call, the position
//   of the next sample inside the playing segment.
// - `lastBeat`: the position of the previous call. A step fires when its time lies in
//   (lastBeat, position]. In host sync this is the host's position.
// - `clockRunning`, `playingSegment`, `chainIndex`, and the atomic `currentStep` (last step
//   fired, -1 while stopped) that the editor reads.
//
// The block's parameter snapshots (host sync, song chain, selected segment, swing) are read
// through the same bindings. Everything here runs on the audio thread under the callback lock:
// no allocation, no locking, no strings.
class StepClock
{
public:
    static constexpr int stepsPerBeat = 4;
    // A step lying exactly at the position where the clock starts or re-synchronises still
    // fires: the window opens this far before it.
    static constexpr double positionTolerance = 1e-6;
    // The largest forward move whose skipped steps are still played (at once, in step order).
    static constexpr double largestCatchUp = 1.0;

    struct Bindings
    {
        double& beatPosition;
        double& lastBeat;
        bool& clockRunning;
        int& playingSegment;
        int& chainIndex;
        std::atomic<int>& currentStep;

        SegmentStore& segments;
        const std::vector<int>& songChain;

        const bool& sync;
        const bool& song;
        const int& selectedSegment;
        const double& swing;
    };

    explicit StepClock(const Bindings& bindings) noexcept
        : s(bindings)
    {
    }

    // One output sample. position: the beat position of this sample (the host's PPQ position in
    // host sync, otherwise `beatPosition`); bps: beats per sample; playing: whether the
    // sequencer runs (the host plays in host sync, otherwise the RUN switch).
    void advance(double position, double bps, bool playing, StepClockOutput& output) noexcept;

    // Writes a live hit into the playing segment at the step nearest to the next sample's
    // position, with the velocity as a cell value 1..127.
    void recordHit(int slot, float velocity) noexcept;

    // How far into its beat step `step` lies with the given swing:
    // 0, swing/2, swing and swing + (1 - swing)/2 for the four sixteenths.
    static double swingOffset(int step, double swing) noexcept;

private:
    // Where a host position falls in the song chain laid end to end from beat 0.
    struct ChainPlace
    {
        int index;         // entry of the chain
        double offset;     // position inside that entry's segment, 0 <= offset < length
        double entryStart; // host beat at which this pass of the entry began
    };
    ChainPlace locateInChain(double hostPosition) const noexcept;

    void stop(StepClockOutput& output) noexcept;
    void fireStep(int step, StepClockOutput& output) noexcept;

    Bindings s;
};
