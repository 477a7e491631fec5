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
    if (rendering == RenderingForm::plain)
    {
        std::array<double, 2> stageGains;
        for (size_t o = 0; o < stageGains.size(); ++o)
            stageGains[o] = dynamicStageGain(dynamicCutoff(voices[o].time, cutoffHz, filterDecay, sampleRate),
                                             sampleRate);
        std::array<float, 2> dynamicOut;
        runDynamicFilters(ladder, {rawOut[0], rawOut[1]}, stageGains, resonance, dynamicOut);
        filteredOut[0] = dynamicOut[0];
        filteredOut[1] = dynamicOut[1];
    }
    else
    {
        for (size_t o = 0; o < ladderCoefficients.size(); ++o)
            ladderCoefficients[o].update(
                sweepFollowers[o].stageGain(voices[o].time, cutoffHz, filterDecay, sampleRate, sweepTable),
                resonance);
        // A filter at rest on a silent input gives +0 and stays at rest: it is not run. The
        // other runs on its own, with the arithmetic it has beside its partner.
        const bool firstRests = staysAtRest(ladder[0], rawOut[0], ladderCoefficients[0]);
        const bool secondRests = staysAtRest(ladder[1], rawOut[1], ladderCoefficients[1]);
        if (!firstRests && !secondRests)
        {
            std::array<float, 2> dynamicOut;
            runShortChainLadders(ladder, {rawOut[0], rawOut[1]}, ladderCoefficients, dynamicOut);
            filteredOut[0] = dynamicOut[0];
            filteredOut[1] = dynamicOut[1];
        }
        else
        {
            filteredOut[0] =
                firstRests ? 0.0f : runShortChainLadder(ladder[0], rawOut[0], ladderCoefficients[0]);
            filteredOut[1] =
                secondRests ? 0.0f : runShortChainLadder(ladder[1], rawOut[1], ladderCoefficients[1]);
        }
    }

    // Outputs 3 to 6: the fixed sections; in the fast form one at rest on a silent input is
    // not run, as it would give +0 and stay at rest.
    for (size_t k = 0; k < outputFilters.size(); ++k)
    {
        auto& section = outputFilters[k];
        const float x = rawOut[k + 2];
        filteredOut[k + 2] = rendering == RenderingForm::fast && section.staysAtRest(x)
                                 ? 0.0f
                                 : static_cast<float>(section.process(static_cast<double>(x)));
    }

    // Outputs 7 and 8 are never filtered.
    filteredOut[6] = rawOut[6];
    filteredOut[7] = rawOut[7];
}
} // namespace ostravel
