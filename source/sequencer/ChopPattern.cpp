#include "sequencer/ChopPattern.h"

#include <algorithm>
#include <cmath>

#include "sequencer/Segment.h"
#include "sequencer/StepClock.h"

namespace ostravel
{
namespace
{
constexpr int kBeatsPerBar = kStepsPerBar / StepClock::stepsPerBeat;
constexpr int kBarCounts[] = {1, 2, 4};
// The tempos tried for the hits, this far apart (BPM); a fit then settles the exact one.
constexpr double kTempoSearchStep = 0.02;
// The farthest a hit may lie from its sixteenth for a tempo to fit them, in sixteenths: the
// starts of real hits are found to a few milliseconds, a sixteenth lasts 80 ms or more.
constexpr double kGridTolerance = 0.15;
// Tempos that fit the hits within this much (in sixteenths) of the best fit count as fitting as
// well: the same hits on eighths fit the sixteenths of one and a half times their tempo exactly.
constexpr double kFitMargin = 0.03;
// Hits this close to their sixteenths (in sixteenths) settle the exact tempo.
constexpr double kCloseToGrid = 0.08;
// The share of the hits that must lie on a tempo's sixteenths for it to be their tempo.
constexpr double kShareOnGrid = 0.7;
// How near a whole number of bars a recording must last at its hits' tempo to count as whole
// bars, in bars (half a sixteenth).
constexpr double kWholeBarsTolerance = 1.0 / 32.0;

bool inRange(double tempo)
{
    return tempo >= ChopPatternLimits::slowestTempo && tempo <= ChopPatternLimits::fastestTempo;
}

double distanceFrom120(double tempo)
{
    return std::abs(std::log(tempo / 120.0));
}

// Each start (seconds from the pattern's first step) onto the nearest step of the grid the
// sequencer plays, which wraps after the last step back to the first.
std::vector<int> nearestSteps(const std::vector<double>& starts, int bars, double tempo, double swing)
{
    std::vector<int> steps;
    const int stepCount = bars * kStepsPerBar;
    const double beatsPerSecond = tempo / 60.0;
    for (const double start : starts)
    {
        const double beat = start * beatsPerSecond;
        int nearest = 0;
        // Step 0 also lies at the segment's length, where the next pass begins.
        double nearestDistance = std::min(std::abs(beat), std::abs(beat - bars * kBeatsPerBar));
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
        steps.push_back(nearest);
    }
    return steps;
}

// How well the hits (seconds after the first) sit on the sixteenths of `tempo`. A hit farther
// than kGridTolerance from every sixteenth is off the grid: a stroke between sixteenths (a flam,
// a drag) or a second transient of a sound.
struct GridFit
{
    int onGrid = 0;         // hits on the grid
    double deviation = 0.0; // their mean distance from their sixteenths, in sixteenths
    int weight = 0;         // two for each of them on a beat, one for each on an eighth
};

GridFit fitGrid(const std::vector<double>& offsets, double tempo)
{
    GridFit fit;
    const double sixteenth = 60.0 / tempo / StepClock::stepsPerBeat;
    for (const double offset : offsets)
    {
        const double position = offset / sixteenth;
        const auto step = static_cast<long>(std::lround(position));
        const double distance = std::abs(position - static_cast<double>(step));
        if (distance > kGridTolerance)
            continue;
        ++fit.onGrid;
        fit.deviation += distance;
        fit.weight += step % StepClock::stepsPerBeat == 0 ? 2 : (step % 2 == 0 ? 1 : 0);
    }
    if (fit.onGrid > 0)
        fit.deviation /= fit.onGrid;
    return fit;
}

// Whether `fit` holds enough of `count` hits for its tempo to be theirs.
bool holdsTheHits(const GridFit& fit, size_t count)
{
    return fit.onGrid >= 2 && static_cast<double>(fit.onGrid) >= kShareOnGrid * static_cast<double>(count);
}

// The tempo that puts the hits lying within `tolerance` of the sixteenths of `near` on their
// sixteenths best in the least-squares sense.
double fittedTempo(const std::vector<double>& offsets, double near, double tolerance)
{
    const double sixteenth = 60.0 / near / StepClock::stepsPerBeat;
    std::vector<std::pair<double, double>> points; // (sixteenth, offset)
    for (const double offset : offsets)
        if (const double step = std::round(offset / sixteenth);
            std::abs(offset / sixteenth - step) <= tolerance)
            points.emplace_back(step, offset);
    if (points.size() < 2)
        return near;
    double meanStep = 0.0;
    double meanOffset = 0.0;
    for (const auto& [step, offset] : points)
    {
        meanStep += step;
        meanOffset += offset;
    }
    meanStep /= static_cast<double>(points.size());
    meanOffset /= static_cast<double>(points.size());
    double covariance = 0.0;
    double variance = 0.0;
    for (const auto& [step, offset] : points)
    {
        covariance += (step - meanStep) * (offset - meanOffset);
        variance += (step - meanStep) * (step - meanStep);
    }
    if (!(variance > 0.0) || !(covariance > 0.0))
        return near;
    return 60.0 / StepClock::stepsPerBeat / (covariance / variance);
}
} // namespace

std::optional<ChopPattern> planChopPattern(const std::vector<double>& starts, double length, double swing)
{
    if (!(length > 0.0))
        return std::nullopt;

    std::optional<ChopPattern> best;
    for (const int bars : kBarCounts)
    {
        const double tempo = 60.0 * bars * kBeatsPerBar / length;
        if (!inRange(tempo))
            continue;
        if (best && distanceFrom120(tempo) >= distanceFrom120(best->tempo))
            continue;
        best = ChopPattern{bars, tempo, {}, ChopPattern::TempoSource::length};
    }
    if (best)
        best->steps = nearestSteps(starts, best->bars, best->tempo, swing);
    return best;
}

std::optional<double> tempoOfHits(const std::vector<double>& hits)
{
    if (hits.size() < 2)
        return std::nullopt;
    std::vector<double> offsets;
    for (const double hit : hits)
        offsets.push_back(hit - hits.front());

    // Every tempo in range whose sixteenths hold most of the hits forms, with its neighbours, a
    // run of fitting tempos, and the best of each run is a candidate. Of the candidates that hold
    // the most hits and fit them about as well as the best, the one that puts the most hits on beats and
    // eighths wins (a groove is written in the simplest way), then the one nearest 120 BPM.
    struct Candidate
    {
        double tempo;
        GridFit fit;
    };
    std::vector<Candidate> candidates;
    std::optional<Candidate> run;
    const auto count = static_cast<int>(
        std::floor((ChopPatternLimits::fastestTempo - ChopPatternLimits::slowestTempo) / kTempoSearchStep));
    for (int k = 0; k <= count + 1; ++k)
    {
        const double tempo = ChopPatternLimits::slowestTempo + kTempoSearchStep * k;
        const auto fit = fitGrid(offsets, tempo);
        if (k <= count && holdsTheHits(fit, offsets.size()))
        {
            if (!run || fit.onGrid > run->fit.onGrid ||
                (fit.onGrid == run->fit.onGrid && fit.deviation < run->fit.deviation))
                run = Candidate{tempo, fit};
        }
        else if (run)
        {
            candidates.push_back(*run);
            run.reset();
        }
    }
    if (candidates.empty())
        return std::nullopt;
    int mostOnGrid = 0;
    for (const auto& candidate : candidates)
        mostOnGrid = std::max(mostOnGrid, candidate.fit.onGrid);
    double bestDeviation = kGridTolerance;
    for (const auto& candidate : candidates)
        if (candidate.fit.onGrid == mostOnGrid)
            bestDeviation = std::min(bestDeviation, candidate.fit.deviation);
    std::optional<Candidate> chosen;
    for (const auto& candidate : candidates)
    {
        if (candidate.fit.onGrid < mostOnGrid || candidate.fit.deviation > bestDeviation + kFitMargin)
            continue;
        if (!chosen || candidate.fit.weight > chosen->fit.weight ||
            (candidate.fit.weight == chosen->fit.weight &&
             distanceFrom120(candidate.tempo) < distanceFrom120(chosen->tempo)))
            chosen = candidate;
    }
    // The fit, then once more with only the hits that lie close to the fitted grid: a stroke just
    // inside the tolerance at the first tempo would otherwise pull the fit towards itself. A hit
    // at the recording's first sample stays out of the fit: its slice cannot start before the
    // recording, so it lies later against its attack than the others' (their slices start a
    // little before theirs), and over a bar that tilts the tempo by a few tenths of a BPM.
    std::vector<double> placed(offsets);
    if (hits.front() <= 0.0 && placed.size() > 2)
        placed.erase(placed.begin());
    const double coarse = fittedTempo(placed, chosen->tempo, kGridTolerance);
    return fittedTempo(placed, coarse, kCloseToGrid);
}

std::optional<ChopPattern> planChopFromHits(const std::vector<double>& hits, double length, double swing)
{
    if (hits.empty() || !(length > 0.0))
        return std::nullopt;

    std::vector<double> offsets;
    for (const double hit : hits)
        offsets.push_back(hit - hits.front());

    const auto tempo = tempoOfHits(hits);
    if (!tempo)
        return planChopPattern(offsets, length - hits.front(), swing);

    // Whole bars from the recording's start: the length gives the exact tempo.
    const double barsLong = length * *tempo / 60.0 / kBeatsPerBar;
    for (const int bars : kBarCounts)
    {
        const double lengthTempo = 60.0 * bars * kBeatsPerBar / length;
        if (std::abs(barsLong - bars) <= kWholeBarsTolerance && inRange(lengthTempo))
            return ChopPattern{bars, lengthTempo, nearestSteps(hits, bars, lengthTempo, swing),
                               ChopPattern::TempoSource::length};
    }

    // Otherwise from the first hit at the hits' tempo, over as many bars as hold the last hit.
    const double lastStep = offsets.back() * *tempo / 60.0 * StepClock::stepsPerBeat;
    int bars = kBarCounts[std::size(kBarCounts) - 1];
    for (const int count : kBarCounts)
        if (std::lround(lastStep) < count * kStepsPerBar)
        {
            bars = count;
            break;
        }
    return ChopPattern{bars, *tempo, nearestSteps(offsets, bars, *tempo, swing),
                       ChopPattern::TempoSource::hits};
}
} // namespace ostravel
