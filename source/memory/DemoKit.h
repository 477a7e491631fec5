#pragma once

#include <array>
#include <vector>

namespace ostravel
{
// The eight sounds a new instrument starts with in bank A, synthesized from formulas and one
// seeded noise generator, so every instance holds bit-identical samples.
struct DemoSound
{
    const char* name;
    int sourceLength; // samples at 48000 Hz
};

inline constexpr double kDemoSourceRate = 48000.0;
inline constexpr unsigned kDemoNoiseSeed = 12001987;

inline constexpr std::array<DemoSound, 8> kDemoSounds{{
    {"Low Kick", 24000},
    {"Dust Snare", 14400},
    {"Closed Hat", 14400},
    {"Open Hat", 31200},
    {"Clap", 14400},
    {"Low Tom", 14400},
    {"Rim", 14400},
    {"Shaker", 14400},
}};

// The eight source waveforms at 48000 Hz, before conversion into the memory format.
std::array<std::vector<float>, 8> synthesizeDemoSounds();
} // namespace ostravel
