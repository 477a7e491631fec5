#pragma once

// The sample memory's fixed geometry: 32 slots charged to four zones of 2.5 s at 26040 Hz.
inline constexpr int kSlotCount = 32;
inline constexpr int kZoneCount = 4;
inline constexpr int kZoneCapacity = 65100;
inline constexpr double kMemoryRate = 26040.0;
inline constexpr int kMinSampleValue = -2048;
inline constexpr int kMaxSampleValue = 2047;
