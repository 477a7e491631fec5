#pragma once

#include <optional>
#include <vector>

namespace ostravel
{
// A segment that plays a chopped recording back in time: its bar count, the tempo at which that
// many bars last as long as the recording, and the step of each slice's start.
struct BreakPattern
{
    int bars = 1;
    double tempo = 120.0;   // BPM
    std::vector<int> steps; // one per slice, in order
};

namespace BreakPatternLimits
{
inline constexpr double slowestTempo = 70.0;
inline constexpr double fastestTempo = 180.0;
} // namespace BreakPatternLimits

// The pattern for slices starting at `starts` seconds into a recording `length` seconds long,
// played with the swing fraction `swing`: 1, 2 or 4 bars, whichever puts the implied tempo
// (4 beats a bar) between 70 and 180 BPM (the one nearest 120 when two do), and each start on
// the step the sequencer plays nearest to it. None when no bar count gives such a tempo.
std::optional<BreakPattern> planBreakPattern(const std::vector<double>& starts, double length, double swing);
} // namespace ostravel
