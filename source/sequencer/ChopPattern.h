#pragma once

#include <array>
#include <optional>
#include <vector>

namespace ostravel
{
// A segment that plays a chopped recording back in time: its bar count, the tempo at which that
// many bars last as long as the recording, the swing its steps are played with and the step of
// each slice's start.
struct ChopPattern
{
    // Where the tempo came from: the recording's length as whole bars, or the spacing of its hits.
    enum class TempoSource
    {
        length,
        hits
    };

    int bars = 1;
    double tempo = 120.0;   // BPM
    std::vector<int> steps; // one per slice, in order
    TempoSource source = TempoSource::length;
    double swing = 0.5;                  // the fraction the steps are placed with
    std::optional<double> measuredSwing; // the hits' own, when some lie between beats
    double origin = 0.0;                 // seconds into the recording where the first step lies
};

// Where step `step` of `pattern` lies in the recording, in seconds.
double secondsOfStep(const ChopPattern& pattern, int step);

namespace ChopPatternLimits
{
inline constexpr double slowestTempo = 70.0;
inline constexpr double fastestTempo = 180.0;
// The bar counts a chopped recording may last, shortest first.
inline constexpr std::array<int, 3> barCounts{1, 2, 4};
} // namespace ChopPatternLimits

// The pattern for slices starting at `starts` seconds into a recording `length` seconds long,
// played with the swing fraction `swing`: 1, 2 or 4 bars, whichever puts the implied tempo
// (4 beats a bar) between 70 and 180 BPM (the one nearest 120 when two do), and each start on
// the step the sequencer plays nearest to it. None when no bar count gives such a tempo.
std::optional<ChopPattern> planChopPattern(const std::vector<double>& starts, double length, double swing);

// The tempo the hits at `hits` seconds are played at, with `swing`: the one from 70 to 180 BPM
// whose sixteenths (swung) they all fall on (the one nearest 120 when several do), fitted to them by least
// squares (without a hit at 0 s, where a slice cut short by the recording's start lies, when
// two others remain). None for fewer than two hits or when no such tempo fits them.
std::optional<double> tempoOfHits(const std::vector<double>& hits, double swing = 0.5);

// The pattern for a chopped recording `length` seconds long whose slices start at `hits`
// seconds into it (in order). The tempo comes from the hits, on the grid of whichever of
// `swingChoices` holds the most of them; when the recording is whole bars (1, 2 or 4) at about
// that tempo, counted from its start (a rest before the first hit included), the tempo is the one
// at which those bars last exactly as long as the recording and the hits are placed from its
// start. Otherwise the hits are placed from the first one at their own tempo, a tail after the
// last is ignored, and the bar count is the smallest that holds them. Without a tempo from the
// hits (one hit, or hits off any grid), the rule of planChopPattern() from the first hit applies.
// The hits' own swing is then measured (swingOfBeats) and the steps placed with the choice
// nearest it, so that they play where they lie; with no hit between beats, with `swing`.
std::optional<ChopPattern> planChopFromHits(const std::vector<double>& hits, double length,
                                            const std::vector<double>& swingChoices, double swing);
} // namespace ostravel
