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
        sections[k].setLowPass(std::cos(w), std::sin(w) / 1.41421356);
    }
}
