#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sequencer/PlainSteps.h"
#include "sequencer/Segment.h"
#include "sequencer/TransportRange.h"

namespace ostravel
{
// Where the step clock sends what it plays. The processor plays pads through its voice engine;
// a test records the hits with the sample at which they fire.
class StepClockOutput
{
public:
    virtual ~StepClockOutput() = default;

    // A hit of a step: pad slot 0..31, velocity (cell value / 127), and how many beats before
    // this sample the hit's own time lies (0 <= beatsLate; under a sample's beats unless the
    // clock catches up on skipped steps), so that what follows the hit can be timed from it.
    virtual void playStepHit(int slot, float velocity, double beatsLate) noexcept = 0;

    // The clock stopped after running: every voice falls silent.
    virtual void stopAllVoices() noexcept = 0;
};

// What the step clock reads from its owner for one block: the parameter snapshots of the block,
// the segment store (recording writes into it) and the song chain. The owner keeps one of these
// and refreshes it at the start of every block.
struct StepClockBlock
{
    bool sync = false;       // follow the host's transport
    bool song = false;       // play the song chain instead of the selected segment
    int selectedSegment = 0; // 0..99
    double swing = 0.58;     // swing fraction of the block
    SegmentStore* segments = nullptr;
    const std::vector<int>* songChain = nullptr; // never empty
    double sampleRate = 48000.0;                 // turns a segment's humanize from milliseconds into beats
    // What the clock has found out about the segments' steps, kept while the segments stay as
    // they are (the owner forgets it when a cell may have changed); none: every step is read.
    PlainSteps* plainSteps = nullptr;
};

// The per-sample step clock of the sequencer. It owns its clock state:
//
// - `beatPosition`: the running position at the internal tempo; after each call, the position
//   of the next sample inside the playing segment.
// - `lastBeat`: the position of the previous call. A step fires when its time lies in
//   (lastBeat, position]. In host sync this is the host's position.
// - `running`, `playingSegment`, `chainIndex`, and `currentStep` (the last step fired, -1 while
//   stopped), which its owner publishes to the editor.
//
// Everything here runs on the audio thread under the callback lock: no allocation, no locking,
// no strings.
class StepClock
{
public:
    static constexpr int stepsPerBeat = 4;
    // A step lying exactly at the position where the clock starts or re-synchronises still
    // fires: the window opens this far before it.
    static constexpr double positionTolerance = 1e-6;
    // The largest forward move whose skipped steps are still played (at once, in step order).
    static constexpr double largestCatchUp = 1.0;

    struct State
    {
        double beatPosition = 0.0;
        double lastBeat = -1.0;
        bool running = false;
        int playingSegment = 0;
        int chainIndex = 0;
        int currentStep = -1;
        // At the internal tempo: the passes of the segment (or laps of the chain) since RUN,
        // which number the random choices of the cells.
        int64_t lap = 0;
    };

    const State& state() const noexcept { return s; }

    // Back to the stopped state at beat 0, as after preparing for a new rate. The playing
    // segment and the chain position stay as they were.
    void reset() noexcept;

    // A new song chain starts over at its first entry.
    void restartChain() noexcept { s.chainIndex = 0; }

    // One output sample. position: the beat position of this sample (the host's PPQ position in
    // host sync, otherwise state().beatPosition); bps: beats per sample; playing: whether the
    // sequencer runs (the host plays in host sync, otherwise the RUN switch). A position that is no
    // number or lies farther than `kFarthestBeat` from beat 0, or a bps that is no number, leaves
    // the running clock as it was.
    void advance(const StepClockBlock& block, double position, double bps, bool playing,
                 StepClockOutput& output) noexcept
    {
        // Neither the position nor anything made from it may stop being a number.
        if (playing && !(isFollowableBeat(position) && std::isfinite(bps)))
            return;
        advanceFollowable(block, position, bps, playing, output);
    }
    // The same for a caller that has found the position followable and the bps a number, as a
    // block's owner does once for all of a block's samples: the check per sample is left out.
    void advanceFollowable(const StepClockBlock& block, double position, double bps, bool playing,
                           StepClockOutput& output) noexcept;

    // Writes a live hit into the playing segment at the step nearest to the next sample's
    // position, with the velocity as a cell value 1..127; nowhere if that step is not one of the
    // segment's.
    void recordHit(const StepClockBlock& block, int slot, float velocity) noexcept;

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
        int64_t pass;      // which time the entry's segment plays, counted from the song's start
    };
    static ChainPlace locateInChain(const StepClockBlock& block, double hostPosition) noexcept;

    void stop(StepClockOutput& output) noexcept;
    // One pass of a segment: the beats it begins and ends at, and which time the segment plays.
    struct PassPlace
    {
        double start;
        double end;
        int64_t pass;
    };
    // Which hits a pass plays in this window: where the transport starts, those due before the
    // pass's start too (at its start); while it runs, those from the pass's start on; looking
    // ahead at the next pass, only those due before its start.
    enum class HitWindow
    {
        starting,
        continuing,
        lookingAhead
    };
    // The hits of a pass whose times lie in (lastBeat, position]. Each step's hits are each pad's
    // repeats, nudged and humanized, the ones its chance lets play in the pass; a plain cell
    // plays once, at the step's time `t`. No hit plays after the pass's end.
    void playPass(const StepClockBlock& block, const Segment& segment, const PassPlace& place,
                  double position, double bps, HitWindow window, StepClockOutput& output) noexcept;
    void playStep(const StepClockBlock& block, const Segment& segment, int step, double t, double nextT,
                  const PassPlace& place, double position, double bps, HitWindow window,
                  StepClockOutput& output) const noexcept;
    // Which time segment `segment` plays in the internal clock's current pass.
    int64_t internalPass(const StepClockBlock& block) const noexcept;

    State s;
    // Where each kind of window found its first step at the previous call: only where the
    // search for it starts, never what it finds.
    std::array<int, 3> firstStepHints{};
};
} // namespace ostravel
