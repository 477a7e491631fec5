#pragma once

#include <vector>

namespace ostravel
{
// The dynamic filters' stage gains along a sweep, one per memory tick since the voice started.
// A voice's sweep time is always the same sequence (0, then one tick added at a time), so while
// the cutoff, the decay and the rate stay as they are, the gain at tick n is the same for every
// hit and for both filters: it is worked out (one exp, one tan) the first time a sweep reaches
// tick n and read back afterwards. The values are exactly those computed directly.
class SweepGainTable
{
public:
    // Ticks kept: about 1.3 s of sweep. Later ticks are computed directly every time.
    static constexpr int capacity = 32768;

    // Without room until it is given some: every gain is then computed directly, to the same
    // value. The room is made on the first prepare (not for an instance that never plays, such
    // as the one a host's scan describes) outside the callback lock, and installed under it.
    static std::vector<double> makeRoom();
    void installRoom(std::vector<double>& room) noexcept; // `room` gets the old (empty) one

    // The stage gain at `time` seconds into a sweep, which is tick `tick` of it (or -1 when the
    // tick is not known). Forgets every entry when the cutoff, the decay or the rate differ from
    // those the entries were made with.
    double stageGain(int tick, double time, float cutoffHz, float filterDecay, double sampleRate) noexcept;

private:
    std::vector<double> gains;
    int filled = 0; // entries 0 .. filled-1 hold the gains of ticks 0 .. filled-1
    float madeForCutoff = 0.0f;
    float madeForDecay = 0.0f;
    double madeForRate = 0.0;
};

// Follows one dynamic filter's sweep from host sample to host sample: knows which tick of the
// sweep its voice's time is at, and keeps the stage gain while the time and the settings stay
// put (between memory ticks and while the voice is silent).
//
// The tick is known by induction: a time of 0 is tick 0, and a time equal to the last known
// tick's time plus one tick (the same addition the voice makes) is the next tick. Anything
// else (the filters were off while the voice played on, say) is computed directly until the
// voice starts again.
class SweepFollower
{
public:
    double stageGain(double time, float cutoffHz, float filterDecay, double sampleRate,
                     SweepGainTable& table) noexcept;

private:
    double lastTime = 0.0;
    int lastTick = -1;
    float lastCutoff = 0.0f;
    float lastDecay = 0.0f;
    double lastRate = 0.0;
    double lastGain = 0.0;
    bool valid = false;
};
} // namespace ostravel
