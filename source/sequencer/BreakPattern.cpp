#include "sequencer/BreakPattern.h"

#include <algorithm>
#include <cmath>

#include "sequencer/Segment.h"
#include "sequencer/StepClock.h"

namespace ostravel
{
namespace
{
constexpr int kBeatsPerBar = kStepsPerBar / StepClock::stepsPerBeat;
} // namespace

std::optional<BreakPattern> planBreakPattern(const std::vector<double>& starts, double length, double swing)
{
    if (!(length > 0.0))
        return std::nullopt;

    std::optional<BreakPattern> best;
    for (const int bars : {1, 2, 4})
    {
        const double tempo = 60.0 * bars * kBeatsPerBar / length;
        if (tempo < BreakPatternLimits::slowestTempo || tempo > BreakPatternLimits::fastestTempo)
            continue;
        if (best && std::abs(std::log(tempo / 120.0)) >= std::abs(std::log(best->tempo / 120.0)))
            continue;
        best = BreakPattern{bars, tempo, {}};
    }
    if (!best)
        return std::nullopt;

    // Each start onto the nearest step of the grid the sequencer plays (which wraps after the
    // last step back to the first).
    const int stepCount = best->bars * kStepsPerBar;
    const double beatsPerSecond = best->tempo / 60.0;
    for (const double start : starts)
    {
        const double beat = start * beatsPerSecond;
        int nearest = 0;
        // Step 0 also lies at the segment's length, where the next pass begins.
        double nearestDistance = std::min(std::abs(beat), std::abs(beat - best->bars * kBeatsPerBar));
        for (int step = 1; step < stepCount; ++step)
        {
            const double at =
                static_cast<double>(step / StepClock::stepsPerBeat) + StepClock::swingOffset(step, swing);
            if (const double distance = std::abs(beat - at); distance < nearestDistance)
            {
                nearest = step;
                nearestDistance = distance;
            }
        }
        best->steps.push_back(nearest);
    }
    return best;
}
} // namespace ostravel
