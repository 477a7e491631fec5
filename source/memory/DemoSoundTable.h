#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "memory/DemoKit.h"

namespace ostravel
{
// The demo sounds as the memory holds them, kept as a table in the binary (DemoSounds.bin,
// written by tools/demo-sounds from the synthesis and the conversion): each sound's sample count
// as 32-bit little-endian, then its samples as 16-bit little-endian values.
using DemoSoundsInMemory = std::array<std::vector<int16_t>, kDemoSounds.size()>;

// The table's bytes for these sounds, and the sounds read back from the embedded table (a new
// instrument's bank A, each instance its own copy: 6 µs, and nothing kept for the process).
std::vector<uint8_t> demoSoundTableBytes(const DemoSoundsInMemory& sounds);
DemoSoundsInMemory readDemoSoundTable();
} // namespace ostravel
