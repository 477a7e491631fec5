#pragma once

#include <cstdint>

namespace ostravel
{
// How one cell of a segment plays beyond its velocity: whether it plays in a pass (chance),
// how many times its hit is struck within the step (repeats), and how far from the step's time
// (nudge, in ticks of 1/200 beat). The defaults play the cell as a plain hit.
struct StepDetail
{
    static constexpr int lowestChance = 1;
    static constexpr int highestChance = 100; // percent
    static constexpr int fewestRepeats = 1;
    static constexpr int mostRepeats = 4;
    static constexpr int ticksPerBeat = 200;
    static constexpr int largestNudge = 25; // ticks either way: half a sixteenth

    uint8_t chance = highestChance;
    uint8_t repeats = fewestRepeats;
    int8_t nudge = 0;

    bool isPlain() const noexcept { return *this == StepDetail{}; }
    bool operator==(const StepDetail&) const = default;
};

// A segment's random spread of every hit's time and velocity, and the seed of every random
// choice its cells make (chance and this spread).
struct SegmentHumanize
{
    static constexpr int mostMilliseconds = 20;   // each hit moved within plus or minus this
    static constexpr int mostPercent = 50;        // each hit's velocity scaled within plus or minus this
    static constexpr int highestSeed = 999999999; // nine digits, as a command line takes it
    // A humanized hit moves by whole ticks of this: 156 to the nudge's tick, the finest such grid
    // a MIDI file's division (at most 32767 a beat) holds, so an exported groove carries it.
    static constexpr int ticksPerBeat = 31200;

    int milliseconds = 0;
    int percent = 0;
    int seed = 0;

    bool isPlain() const noexcept { return *this == SegmentHumanize{}; }
    bool operator==(const SegmentHumanize&) const = default;
};
} // namespace ostravel
