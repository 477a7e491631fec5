#pragma once

#include <optional>
#include <vector>

namespace ostravel
{
// The swing a chopped recording is played with, measured from its hits.
//
// `beats` are the hits' places in beats from the pattern's first beat, found on the grid of
// `reference` (the swing choice that fits them best). Swing places the four sixteenths of a beat
// at 0, swing / 2, swing and (1 + swing) / 2 of it, so each hit between beats tells the swing:
// twice its place on the second sixteenth, its place on the third, twice its place less one on
// the fourth. Places are taken from the beats' own hits, where the recording has some, so that
// slices cut a little before their attacks measure as they sound. The mean of what the hits
// between beats tell; none without such a hit (hits on the beats sound the same at any swing).
std::optional<double> swingOfBeats(const std::vector<double>& beats, double reference);

// The choice nearest `swing` (the straighter of two as near).
double nearestSwingChoice(double swing, const std::vector<double>& choices);
} // namespace ostravel
