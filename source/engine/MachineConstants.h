#pragma once

namespace ostravel
{
// The instrument's fixed geometry as the sound engine sees it: 32 pad slots in four banks of
// eight, eight voices each tied to its own output, and the rate of the sample memory.
inline constexpr int kBankCount = 4;
inline constexpr int kPadsPerBank = 8;
inline constexpr int kSlotCount = kBankCount * kPadsPerBank; // pad slots 0..31, one sample slot each
inline constexpr int kVoiceCount = 8;                        // voice v feeds output v + 1
inline constexpr double kMemoryRate = 26040.0;               // Hz: every stored sample plays at this rate
inline constexpr double kTickSeconds = 1.0 / kMemoryRate;    // one memory tick, 3.840245775729647e-05 s
} // namespace ostravel
