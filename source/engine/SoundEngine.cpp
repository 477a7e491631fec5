/*
 * Returns the engine to a known state at three depths: resetEngine also drops samples and
 * settings, prepareEngine keeps those but clears playback and filter state, and stopAllVoices only
 * ends playback.
 */
#include "engine/SoundEngine.h"

namespace ostravel
{
void SoundEngine::resetEngine()
{
    for (auto& slot : slots)
        slot = SampleSlot{};
    voices.fill(Voice{});
    rawOut.fill(0.0f);
    filteredOut.fill(0.0f);
    ladder.fill(LadderState{});
    sweepFollowers.fill(SweepFollower{});
    ladderCoefficients.fill(ShortChainCoefficients{});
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
    // A full phase makes the first renderSample run a memory tick at once.
    tickPhase = 1.0;
    rawOut.fill(0.0f);
    filteredOut.fill(0.0f);
    voices.fill(Voice{});
    ladder.fill(LadderState{});
    // sweepTable needs no clearing here, since it discards its entries itself when the rate
    // differs.
    sweepFollowers.fill(SweepFollower{});
    ladderCoefficients.fill(ShortChainCoefficients{});
    designOutputFilters(outputFilters, sampleRate);
}

void SoundEngine::stopAllVoices() noexcept
{
    for (auto& voice : voices)
        voice.active = false;
}
} // namespace ostravel
