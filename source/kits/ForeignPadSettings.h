#pragma once

#include <algorithm>
#include <cmath>

#include "engine/PadSettings.h"

namespace ostravel
{
// A foreign kit's loudness and pitch as pad settings. A gain of 1 (the other instrument's full
// level) gives the pad's default level, so a kit at full level sounds as loud as the pads of a
// new kit; louder sounds are held at the level's top.
inline float padLevelForGain(double gain) noexcept
{
    const double level = static_cast<double>(PadSettings{}.level) * gain;
    return std::isfinite(level) ? static_cast<float>(std::clamp(level, 0.0, 1.0)) : PadSettings{}.level;
}

inline float padTuneForSemitones(double semitones) noexcept
{
    if (!std::isfinite(semitones))
        return 0.0f;
    return static_cast<float>(
        std::clamp(semitones, static_cast<double>(kLowestTune), static_cast<double>(kHighestTune)));
}
} // namespace ostravel
