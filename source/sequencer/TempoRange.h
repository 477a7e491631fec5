#pragma once

namespace ostravel
{
// The sequencer's tempo range in beats per minute: the "tempo" parameter's, and what the
// renderer's --tempo accepts.
inline constexpr double kSlowestTempo = 40.0;
inline constexpr double kFastestTempo = 240.0;
} // namespace ostravel
