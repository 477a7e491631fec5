#include "engine/OutputStage.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

#include "engine/SoundEngine.h"

namespace ostravel
{
void designOutputFilters(std::array<BiquadSection, 4>& sections, double sampleRate)
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        // Outputs 3 and 4 are cut at 7 kHz, outputs 5 and 6 at 10 kHz: second-order
        // Butterworth sections, kept below the host's Nyquist limit.
        const double fc = std::min(0.45 * sampleRate, k < 2 ? 7000.0 : 10000.0);
        const double w = fc * juce::MathConstants<double>::twoPi / sampleRate;
        sections[k].setLowPass(std::cos(w), std::sin(w) / 1.41421356);
    }
}

void SoundEngine::runOutputStage() noexcept
{
    // Switched off, every output passes unchanged and the filter states stay frozen, so turning
    // the filters back on resumes them where they were.
    if (!filtersOn)
    {
        filteredOut = rawOut;
        return;
    }

    // Outputs 1 and 2: the dynamic filters, whose sweeps restart with every start of their voice.
    std::array<float, 2> dynamicOut;
    if (rendering == RenderingForm::plain)
    {
        std::array<double, 2> stageGains;
        for (size_t o = 0; o < stageGains.size(); ++o)
            stageGains[o] = dynamicStageGain(dynamicCutoff(voices[o].time, cutoffHz, filterDecay, sampleRate),
                                             sampleRate);
        runDynamicFilters(ladder, {rawOut[0], rawOut[1]}, stageGains, resonance, dynamicOut);
    }
    else
    {
        for (size_t o = 0; o < ladderCoefficients.size(); ++o)
            ladderCoefficients[o].update(
                sweepFollowers[o].stageGain(voices[o].time, cutoffHz, filterDecay, sampleRate, sweepTable),
                resonance);
        runShortChainLadders(ladder, {rawOut[0], rawOut[1]}, ladderCoefficients, dynamicOut);
    }
    filteredOut[0] = dynamicOut[0];
    filteredOut[1] = dynamicOut[1];

    // Outputs 3 to 6: the fixed sections.
    for (size_t k = 0; k < outputFilters.size(); ++k)
        filteredOut[k + 2] = static_cast<float>(outputFilters[k].process(static_cast<double>(rawOut[k + 2])));

    // Outputs 7 and 8 are never filtered.
    filteredOut[6] = rawOut[6];
    filteredOut[7] = rawOut[7];
}
} // namespace ostravel
