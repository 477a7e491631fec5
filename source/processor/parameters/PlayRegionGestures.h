#pragma once

#include "processor/parameters/ParameterStore.h"

namespace ostravel
{
// Start 0 and end 1 (a trimmed sample), then also loop 0 (a newly placed sample), each a
// gesture of its own.
void playWholeSample(ParameterStore& parameters, int slot);
void resetPlayRegion(ParameterStore& parameters, int slot);
} // namespace ostravel
