#include "sequencer/ChopSwing.h"

#include <cmath>

namespace ostravel
{
namespace
{
// A hit farther than this from every sixteenth of the reference grid (in beats) is a stroke
// between them (a flam, a drag) and tells nothing of the swing.
constexpr double kFarFromGrid = 0.1;

// Where each of the four sixteenths of a beat lies with `swing`, as a share of the beat.
double sixteenthPlace(int sixteenth, double swing)
{
    const double places[] = {0.0, swing / 2.0, swing, (1.0 + swing) / 2.0, 1.0};
    return places[sixteenth];
}

// The sixteenth (0 to 4, 4 being the next beat) nearest `within` of a beat, with its distance.
int nearestSixteenth(double within, double swing, double& distance)
{
    int nearest = 0;
    distance = std::abs(within);
    for (int sixteenth = 1; sixteenth <= 4; ++sixteenth)
        if (const double d = std::abs(within - sixteenthPlace(sixteenth, swing)); d < distance)
        {
            nearest = sixteenth;
            distance = d;
        }
    return nearest;
}
} // namespace

std::optional<double> swingOfBeats(const std::vector<double>& beats, double reference)
{
    // How far the hits on beats lie from them (a slice starts a little before its attack); a hit
    // at the pattern's very start is where the recording begins and says nothing of that.
    double beatShift = 0.0;
    int onBeats = 0;
    for (const double beat : beats)
    {
        double distance = 0.0;
        const double within = beat - std::floor(beat);
        const int sixteenth = nearestSixteenth(within, reference, distance);
        if ((sixteenth == 0 || sixteenth == 4) && distance <= kFarFromGrid && beat != 0.0)
        {
            beatShift += sixteenth == 0 ? within : within - 1.0;
            ++onBeats;
        }
    }
    if (onBeats > 0)
        beatShift /= onBeats;

    double sum = 0.0;
    int told = 0;
    for (const double beat : beats)
    {
        const double shifted = beat - beatShift;
        const double within = shifted - std::floor(shifted);
        double distance = 0.0;
        const int sixteenth = nearestSixteenth(within, reference, distance);
        if (sixteenth == 0 || sixteenth == 4 || distance > kFarFromGrid)
            continue;
        sum += sixteenth == 1 ? 2.0 * within : sixteenth == 2 ? within : 2.0 * within - 1.0;
        ++told;
    }
    if (told == 0)
        return std::nullopt;
    return sum / told;
}

double nearestSwingChoice(double swing, const std::vector<double>& choices)
{
    double nearest = choices.front();
    for (const double choice : choices)
        if (std::abs(choice - swing) < std::abs(nearest - swing))
            nearest = choice;
    return nearest;
}
} // namespace ostravel
