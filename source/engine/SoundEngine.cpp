#include "engine/SoundEngine.h"

#include <algorithm>
#include <cmath>

void SoundEngine::resetEngine()
{
    for (auto& slot : slots)
        slot = SampleSlot{};
    voices.fill(Voice{});
    rawOut.fill(0.0f);
    filteredOut.fill(0.0f);
    ladder.fill(LadderState{});
    outputFilters.fill(BiquadSection{});
    allocatePairs.fill(false);
    cutoffHz = 9000.0f;
    resonance = 0.08f;
    filterDecay = 0.22f;
    filtersOn = true;
    sampleRate = 48000.0;
    tickPhase = 1.0;
    prepareEngine(48000.0);
}

void SoundEngine::prepareEngine(double newSampleRate)
{
    sampleRate = newSampleRate;
    tickPhase = 1.0;
    rawOut.fill(0.0f);
    filteredOut.fill(0.0f);
    voices.fill(Voice{});
    ladder.fill(LadderState{});
    designOutputFilters(outputFilters, sampleRate);
}

void SoundEngine::stopAllVoices() noexcept
{
    for (auto& voice : voices)
        voice.active = false;
}

void designOutputFilters(std::array<BiquadSection, 4>& sections, double sampleRate)
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        // Outputs 3 and 4 are cut at 7 kHz, outputs 5 and 6 at 10 kHz: second-order
        // Butterworth sections, kept below the host's Nyquist limit.
        const double fc = std::min(0.45 * sampleRate, k < 2 ? 7000.0 : 10000.0);
        const double w = fc * 6.283185307179586 / sampleRate;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / 1.41421356;
        const double a0 = 1.0 + alpha;

        auto& section = sections[k];
        section.b0 = (1.0 - c) * 0.5 / a0;
        section.b1 = (1.0 - c) / a0;
        section.b2 = section.b0;
        section.a1 = -2.0 * c / a0;
        section.a2 = (1.0 - alpha) / a0;
        section.clearState();
    }
}
