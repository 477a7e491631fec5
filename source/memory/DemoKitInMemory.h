#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "memory/DemoKit.h"

namespace ostravel
{
// The eight demo sounds converted into the memory format. The synthesis and the conversion are
// the same for every instance, so they are worked out once, when the table the binary holds is
// written (DemoSoundTable.h), and each process reads that table when its first instance starts;
// every instance (the host's scan, then each track's) copies the values.
const std::array<std::vector<int16_t>, kDemoSounds.size()>& demoSoundsInMemory();
} // namespace ostravel
