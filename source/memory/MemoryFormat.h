#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/BiquadSection.h"

namespace ostravel
{
// The memory format's conversion path, shared by file import, input capture and the demo kit:
// mono, 26040 Hz, 12-bit values held in 16-bit integers.

// Clamps to -1..1, scales by 2048 and rounds halves away from zero, so +1.0 lands on 2047 and
// -1.0 on -2048. NaN becomes 0.
int16_t quantizeTo12Bit(double value) noexcept;

// Sixth-order Butterworth low-pass as three cascaded sections (cookbook low-pass form, Q of
// 0.5176, 0.7071 and 1.9319); clears the sections' state.
void designAntiAliasFilter(double cutoffHz, double sampleRateHz,
                           std::array<BiquadSection, 3>& sections) noexcept;

// The anti-alias cutoff for a source rate and playback speed: 11 kHz in the converted sample,
// kept below the source's own Nyquist limit.
double antiAliasCutoff(double sourceRate, double speed) noexcept;

// Converts mono audio at any rate into memory samples: gain, anti-alias low-pass, linear
// interpolation to 26040 Hz at the given speed (2 = twice as fast, an octave up), 12-bit
// quantisation; at most one zone (65100 values). Unusable rates or speeds give no values.
std::vector<int16_t> convertToMemory(const float* source, size_t length, double sourceRate, double speed,
                                     double gain);

// The same for a piece cut out of a longer recording, `lead` samples of which lie before `source`:
// they pass through the anti-alias filter first, so that the piece starts as the filtered
// recording does there. (A filter started at rest on a piece that begins mid-sound is off by up
// to the sound's level in its first samples, a click where two pieces meet.)
std::vector<int16_t> convertToMemory(const float* source, size_t length, size_t lead, double sourceRate,
                                     double speed, double gain);

inline std::vector<int16_t> convertToMemory(const std::vector<float>& source, double sourceRate, double speed,
                                            double gain)
{
    return convertToMemory(source.data(), source.size(), sourceRate, speed, gain);
}
} // namespace ostravel
