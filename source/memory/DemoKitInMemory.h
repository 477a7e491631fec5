#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "memory/DemoKit.h"

namespace ostravel
{
// The eight demo sounds converted into the memory format. The synthesis and the conversion are
// the same for every instance, so a process works them out once, when the first instance
// starts, and every later one (the host's scan, then each track's instance) copies the values
// instead of making them again.
const std::array<std::vector<int16_t>, kDemoSounds.size()>& demoSoundsInMemory();
} // namespace ostravel
