#include "sequencer/ChopPattern.h"

#include <algorithm>
#include <cmath>

#include "sequencer/ChopSwing.h"
#include "sequencer/Segment.h"
#include "sequencer/StepClock.h"

namespace ostravel
{
namespace
{
constexpr int kBeatsPerBar = kStepsPerBar / StepClock::stepsPerBeat;
constexpr const auto& kBarCounts = ChopPatternLimits::barCounts;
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

// Where sixteenth `step` lies when the sequencer plays it with `swing`, in sixteenths from the
// first: the step itself when straight.
double swungPosition(long step, double swing)
{
    const long beat = step >= 0 ? step / StepClock::stepsPerBeat : -((-step + 3) / StepClock::stepsPerBeat);
    const int within = static_cast<int>(step - beat * StepClock::stepsPerBeat);
    return static_cast<double>(beat * StepClock::stepsPerBeat) +
           StepClock::stepsPerBeat * StepClock::swingOffset(within, swing);
}

// The sixteenth played with `swing` nearest to `position` (in sixteenths), and how far it lies.
std::pair<long, double> nearestSwungStep(double position, double swing)
{
    const auto beat = static_cast<long>(std::floor(position / StepClock::stepsPerBeat));
    long nearest = beat * StepClock::stepsPerBeat;
    double distance = std::abs(position - swungPosition(nearest, swing));
    for (long step = nearest + 1; step <= (beat + 1) * StepClock::stepsPerBeat; ++step)
        if (const double d = std::abs(position - swungPosition(step, swing)); d < distance)
        {
            nearest = step;
            distance = d;
        }
    return {nearest, distance};
}

GridFit fitGrid(const std::vector<double>& offsets, double tempo, double swing)
{
    GridFit fit;
    const double sixteenth = 60.0 / tempo / StepClock::stepsPerBeat;
    for (const double offset : offsets)
    {
        const auto [step, distance] = nearestSwungStep(offset / sixteenth, swing);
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
double fittedTempo(const std::vector<double>& offsets, double near, double tolerance, double swing)
{
    const double sixteenth = 60.0 / near / StepClock::stepsPerBeat;
    std::vector<std::pair<double, double>> points; // (where its sixteenth lies, offset)
    for (const double offset : offsets)
        if (const auto [step, distance] = nearestSwungStep(offset / sixteenth, swing); distance <= tolerance)
            points.emplace_back(swungPosition(step, swing), offset);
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
        best = ChopPattern{};
        best->bars = bars;
        best->tempo = tempo;
        best->source = ChopPattern::TempoSource::length;
    }
    if (best)
    {
        best->swing = swing;
        best->steps = nearestSteps(starts, best->bars, best->tempo, swing);
    }
    return best;
}

namespace
{
// The tempo of hits played with `swing` and how well they fit its sixteenths.
struct HitsTempo
{
    double tempo;
    GridFit fit;
};

std::optional<HitsTempo> fitHitsTempo(const std::vector<double>& hits, double swing)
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
        const auto fit = fitGrid(offsets, tempo, swing);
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
    const double coarse = fittedTempo(placed, chosen->tempo, kGridTolerance, swing);
    const double tempo = fittedTempo(placed, coarse, kCloseToGrid, swing);
    return HitsTempo{tempo, fitGrid(offsets, tempo, swing)};
}
} // namespace

std::optional<double> tempoOfHits(const std::vector<double>& hits, double swing)
{
    if (const auto found = fitHitsTempo(hits, swing))
        return found->tempo;
    return std::nullopt;
}

std::optional<ChopPattern> planChopFromHits(const std::vector<double>& hits, double length,
                                            const std::vector<double>& swingChoices, double swing)
{
    if (hits.empty() || !(length > 0.0))
        return std::nullopt;

    std::vector<double> offsets;
    for (const double hit : hits)
        offsets.push_back(hit - hits.front());

    // The hits' tempo with the swing choice whose grid holds the most of them, nearest its
    // sixteenths; of choices that fit about as well (a swing of two thirds is straight
    // sixteenths at one and a half times the tempo), one that makes the recording whole bars,
    // then the straighter.
    std::vector<std::pair<double, HitsTempo>> fits;
    for (const double choice : swingChoices)
        if (const auto fit = fitHitsTempo(hits, choice))
            fits.emplace_back(choice, *fit);
    const auto wholeBars = [&](double tempo)
    {
        const double barsLong = length * tempo / 60.0 / kBeatsPerBar;
        return std::any_of(std::begin(kBarCounts), std::end(kBarCounts),
                           [&](int bars) {
                               return std::abs(barsLong - bars) <= kWholeBarsTolerance &&
                                      inRange(60.0 * bars * kBeatsPerBar / length);
                           });
    };
    int mostOnGrid = 0;
    for (const auto& [choice, fit] : fits)
        mostOnGrid = std::max(mostOnGrid, fit.fit.onGrid);
    double bestDeviation = kGridTolerance;
    for (const auto& [choice, fit] : fits)
        if (fit.fit.onGrid == mostOnGrid)
            bestDeviation = std::min(bestDeviation, fit.fit.deviation);
    std::optional<HitsTempo> found;
    double foundSwing = swing;
    bool foundWholeBars = false;
    for (const auto& [choice, fit] : fits)
    {
        if (fit.fit.onGrid < mostOnGrid || fit.fit.deviation > bestDeviation + kFitMargin)
            continue;
        const bool whole = wholeBars(fit.tempo);
        if (!found || (whole && !foundWholeBars))
        {
            found = fit;
            foundSwing = choice;
            foundWholeBars = whole;
        }
    }

    // Where the pattern's first beat lies, its tempo and bars, before the swing is known.
    double origin = hits.front();
    std::optional<ChopPattern> pattern;
    if (!found)
    {
        pattern = planChopPattern(offsets, length - hits.front(), swing);
        if (!pattern)
            return std::nullopt;
    }
    else
    {
        // Whole bars from the recording's start: the length gives the exact tempo.
        const double barsLong = length * found->tempo / 60.0 / kBeatsPerBar;
        for (const int bars : kBarCounts)
        {
            const double lengthTempo = 60.0 * bars * kBeatsPerBar / length;
            if (std::abs(barsLong - bars) <= kWholeBarsTolerance && inRange(lengthTempo))
            {
                pattern = ChopPattern{};
                pattern->bars = bars;
                pattern->tempo = lengthTempo;
                pattern->source = ChopPattern::TempoSource::length;
                origin = 0.0;
                break;
            }
        }
        if (!pattern)
        {
            // Otherwise from the first hit at the hits' tempo, over as many bars as hold the last.
            const double lastStep = offsets.back() * found->tempo / 60.0 * StepClock::stepsPerBeat;
            int bars = kBarCounts[std::size(kBarCounts) - 1];
            for (const int count : kBarCounts)
                if (std::lround(lastStep) < count * kStepsPerBar)
                {
                    bars = count;
                    break;
                }
            pattern = ChopPattern{};
            pattern->bars = bars;
            pattern->tempo = found->tempo;
            pattern->source = ChopPattern::TempoSource::hits;
        }
    }

    // The hits' own swing, measured at that tempo; the steps are placed with the choice nearest it.
    std::vector<double> fromOrigin;
    std::vector<double> beats;
    for (const double hit : hits)
    {
        fromOrigin.push_back(hit - origin);
        beats.push_back((hit - origin) * pattern->tempo / 60.0);
    }
    pattern->measuredSwing = swingOfBeats(beats, foundSwing);
    pattern->swing =
        pattern->measuredSwing ? nearestSwingChoice(*pattern->measuredSwing, swingChoices) : swing;
    pattern->steps = nearestSteps(fromOrigin, pattern->bars, pattern->tempo, pattern->swing);
    pattern->origin = origin;
    return pattern;
}

double secondsOfStep(const ChopPattern& pattern, int step)
{
    const double beats =
        static_cast<double>(step / StepClock::stepsPerBeat) + StepClock::swingOffset(step, pattern.swing);
    return pattern.origin + beats * 60.0 / pattern.tempo;
}
} // namespace ostravel
