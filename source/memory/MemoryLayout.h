#pragma once

#include "engine/MachineConstants.h"

namespace ostravel
{
// The sample memory's budget: every sample is charged, whole, to one of four zones of 2.5 s at
// the memory rate; values are 12-bit two's complement held in 16-bit integers.
inline constexpr int kZoneCount = 4;
inline constexpr double kZoneSeconds = 2.5;
inline constexpr int kZoneCapacity = 65100;
// Exactly: the import's limits are worked out from the seconds.
static_assert(kZoneCapacity / kMemoryRate == kZoneSeconds, "a zone holds 2.5 s of memory");
inline constexpr int kMinSampleValue = -2048;
inline constexpr int kMaxSampleValue = 2047;
} // namespace ostravel
