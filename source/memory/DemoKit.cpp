#include "memory/DemoKit.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace ostravel
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Noise minus its one-pole low-passed self: first-order high-passed noise for the hats and
// the shaker, with its own decay.
struct HighPassedNoise
{
    double lowPassed = 0.0;

    double next(double noise) noexcept
    {
        lowPassed += (noise - lowPassed) * 0.16;
        return noise - lowPassed;
    }
};

double demoSample(size_t sound, double t, double noise, double& phase, HighPassedNoise& hiss)
{
    switch (sound)
    {
        case 0: // kick: pitch falls from 155 Hz towards 45 Hz
        {
            const double frequency = 45.0 + 110.0 * std::exp(-45.0 * t);
            phase += twoPi * frequency / 48000.0;
            return 0.9 * std::sin(phase) * std::exp(-11.0 * t) + 0.12 * noise * std::exp(-130.0 * t);
        }
        case 1: // snare: a 185 Hz body under noise
            return (0.35 * std::sin(twoPi * 185.0 * t) + 0.65 * noise) * std::exp(-22.0 * t);
        case 2: // closed hat
            return 0.45 * hiss.next(noise) * std::exp(-65.0 * t);
        case 3: // open hat
            return 0.45 * hiss.next(noise) * std::exp(-10.0 * t);
        case 4: // clap: noise bursts at 0, 14 and 28 ms
        {
            const double g1 = t > 0.014 ? 1.0 : 0.0;
            const double g2 = t > 0.028 ? 1.0 : 0.0;
            return 0.6 * noise *
                   (0.6 * g1 * std::exp(-70.0 * std::max(t - 0.014, 0.0)) + std::exp(-25.0 * t) +
                    0.5 * g2 * std::exp(-80.0 * std::max(t - 0.028, 0.0)));
        }
        case 5: // tom: pitch falls from 180 Hz towards 105 Hz
        {
            const double frequency = 105.0 + 75.0 * std::exp(-30.0 * t);
            phase += twoPi * frequency / 48000.0;
            return 0.7 * std::sin(phase) * std::exp(-15.0 * t);
        }
        case 6: // rim: two partials, very short
            return 0.35 * (0.5 * std::sin(twoPi * 810.0 * t) + std::sin(twoPi * 1750.0 * t)) *
                   std::exp(-110.0 * t);
        default: // shaker
            return 0.45 * hiss.next(noise) * std::exp(-45.0 * t);
    }
}
} // namespace

std::array<std::vector<float>, 8> synthesizeDemoSounds()
{
    // One generator for all sounds, one draw per source sample whether the sound uses noise
    // or not: each sound's noise depends only on its position in the kit.
    juce::Random random(static_cast<juce::int64>(kDemoNoiseSeed));
    std::array<std::vector<float>, 8> sounds;

    for (size_t sound = 0; sound < kDemoSounds.size(); ++sound)
    {
        auto& samples = sounds[sound];
        samples.resize(static_cast<size_t>(kDemoSounds[sound].sourceLength));
        double phase = 0.0;
        HighPassedNoise hiss;

        for (size_t n = 0; n < samples.size(); ++n)
        {
            const double t = static_cast<double>(n) / 48000.0;
            const float noise = 2.0f * random.nextFloat() - 1.0f;
            samples[n] = static_cast<float>(demoSample(sound, t, static_cast<double>(noise), phase, hiss));
        }
    }
    return sounds;
}
} // namespace ostravel
