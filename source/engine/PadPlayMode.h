#pragma once

#include "engine/PadSettings.h"

namespace ostravel
{
// How the panel's eight pads play. NORMAL plays each pad's own slot; the two multi modes play
// the selected pad on all eight pads, spread over the tuning range or over eight levels.
enum class PadPlayMode
{
    normal = 0,
    multiPitch = 1,
    multiLevel = 2
};

// The selected pad's settings as pad `padIndex` (0..7) of a multi mode plays them: MULTI PITCH
// tunes pads 1..8 to +7, +5, +3, +1, -1, -3, -5, -7 semitones; MULTI LEVEL plays them at one
// eighth to eight eighths of the pad's level. NORMAL leaves the settings as they are.
inline PadSettings multiModeSettings(PadSettings settings, PadPlayMode mode, int padIndex) noexcept
{
    if (mode == PadPlayMode::multiPitch)
        settings.tune = static_cast<float>(7 - 2 * padIndex);
    else if (mode == PadPlayMode::multiLevel)
        settings.level = settings.level * static_cast<float>(padIndex + 1) * 0.125f;
    return settings;
}
} // namespace ostravel
