#pragma once

#include <array>

#include "engine/MachineConstants.h"
#include "processor/panel/EditorSnapshot.h"

namespace ostravel
{
// Which pads of the bank shown light because they sound: a pad lights while one of its voices is
// in the first moments of its hit, and for at least one refresh after a hit started since the
// snapshot before (`seen`), so that a sound too short to outlast a refresh still shows.
using PadLights = std::array<bool, kPadsPerBank>;

// How long into a hit its pad stays lit, in seconds of the voice's sound.
inline constexpr double kPadLightSeconds = 0.12;

PadLights padsSounding(const EditorSnapshot::Panel& seen, const EditorSnapshot::Panel& now);
} // namespace ostravel
