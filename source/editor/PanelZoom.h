#pragma once

#include <array>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The sizes the panel can be drawn at, as fractions of its design size, and where each user's
// choice is kept: a settings file of the instrument's own in the user's configuration folder
// (on Linux $XDG_CONFIG_HOME, else ~/.config), never in a kit or a host's state.
namespace PanelZoom
{
inline constexpr std::array<float, 5> steps{0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
inline constexpr float standard = 1.0f;

// The step nearest to `zoom`.
float nearestStep(float zoom) noexcept;
// The next larger (direction > 0) or smaller step, staying at the ends.
float stepFrom(float zoom, int direction) noexcept;

// The choice remembered for this user, or 100 % when there is none or it cannot be read.
float load();
// Remembers the choice; a settings file that cannot be written is left as it was.
void save(float zoom);
} // namespace PanelZoom
} // namespace ostravel
