#pragma once

#include <array>

#include "engine/BiquadSection.h"

namespace ostravel
{
// The fixed low-pass sections of outputs 3 to 6 (index 0..3) for a host rate: second-order
// Butterworth at 7 kHz for outputs 3 and 4 and at 10 kHz for outputs 5 and 6, each kept below
// 0.45 x the rate. Their states are cleared.
void designOutputFilters(std::array<BiquadSection, 4>& sections, double sampleRate);
} // namespace ostravel
