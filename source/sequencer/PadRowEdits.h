#pragma once

#include <vector>

#include "sequencer/Segment.h"

namespace ostravel
{
// Edits of one pad's row of a segment, over the steps that play (the segment's length); the
// steps past it keep what they hold.
namespace PadRowEdits
{
// The velocity a fill of the row uses: that of the row's first hit that plays, else this one.
inline constexpr uint8_t fillVelocity = 110;

// Every hit of the row taken away.
void clear(Segment& segment, int slot) noexcept;

// The row moved one step later (`direction` 1) or earlier (-1), the step pushed past the end
// coming round to the start (and the other way).
void shift(Segment& segment, int slot, int direction) noexcept;

// The row made `pattern` (a hit where it holds true), repeated from step 0 across the steps that
// play, every hit at the row's velocity (see fillVelocity). An empty pattern clears the row.
void fill(Segment& segment, int slot, const std::vector<bool>& pattern) noexcept;

// The velocity of the row's first hit that plays, or fillVelocity for a row without one.
uint8_t rowVelocity(const Segment& segment, int slot) noexcept;
} // namespace PadRowEdits
} // namespace ostravel
