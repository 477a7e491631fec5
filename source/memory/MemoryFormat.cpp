/*
 * Converts mono audio of any usable rate into 12-bit memory samples. The cutoff is chosen first,
 * then the whole source is filtered at its own rate into a temporary buffer, and only then is that
 * buffer interpolated at the memory rate and quantised. The filter must come before the
 * interpolation, since content above the new Nyquist limit would fold back and could not be
 * removed afterwards.
 */
#include "memory/MemoryFormat.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

#include "memory/MemoryLayout.h"

namespace ostravel
{
int16_t quantizeTo12Bit(double value) noexcept
{
    // std::clamp passes NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    const double scaled = std::clamp(value, -1.0, 1.0) * 2048.0;
    const double rounded = std::round(scaled);
    // The second clamp matters just below full scale too: 0.9999 scales to 2047.8 and rounds to
    // 2048, one past the top.
    return static_cast<int16_t>(
        std::clamp(rounded, static_cast<double>(kMinSampleValue), static_cast<double>(kMaxSampleValue)));
}

void designAntiAliasFilter(double cutoffHz, double sampleRateHz,
                           std::array<BiquadSection, 3>& sections) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const double omega = 2.0 * pi * cutoffHz / sampleRateHz;
    const double c = std::cos(omega);
    const double s = std::sin(omega);

    const double ks[] = {1.0, 3.0, 5.0};
    for (size_t index = 0; index < sections.size(); ++index)
    {
        // Each section's Q follows from the angle of its pole pair, 15, 45 or 75 degrees: cos 75°
        // is 0.2588, which gives 1.93.
        const double q = 1.0 / (2.0 * std::cos(ks[index] * pi / 12.0));
        sections[index].setLowPass(c, s / (2.0 * q));
    }
}

double antiAliasCutoff(double sourceRate, double speed) noexcept
{
    // From 44100 Hz at speed 2 this gives 5500 Hz, which playback an octave up brings to 11 kHz;
    // from 8000 Hz at speed 1 the source's limit wins, with 3600 Hz.
    return std::min(0.45 * sourceRate, 11000.0 / speed);
}

std::vector<int16_t> convertToMemory(const float* source, size_t length, double sourceRate, double speed,
                                     double gain)
{
    return convertToMemory(source, length, 0, sourceRate, speed, gain);
}

std::vector<int16_t> convertToMemory(const float* source, size_t length, size_t lead, double sourceRate,
                                     double speed, double gain)
{
    // A rate or speed that is not a positive finite number has no meaningful conversion.
    const bool usable = length > 0 && source != nullptr && std::isfinite(sourceRate) && sourceRate > 0.0 &&
                        std::isfinite(speed) && speed > 0.0;
    if (!usable)
        return {};

    // 44100 samples at 44100 Hz and speed 2 make 13020 values; a fraction of a value is dropped
    // below.
    const double exactLength = (static_cast<double>(length) * kMemoryRate) / (speed * sourceRate);
    const double limitedLength = std::min(exactLength, static_cast<double>(kZoneCapacity));
    if (!(limitedLength >= 1.0)) // also catches NaN
        return {};
    const auto outputLength = static_cast<size_t>(limitedLength);

    std::array<BiquadSection, 3> filter;
    designAntiAliasFilter(antiAliasCutoff(sourceRate, speed), sourceRate, filter);
    // Reads the samples before the source, oldest first, so `lead` of them must be readable there.
    // The results are discarded; only the state they leave in the sections counts, and the gain is
    // applied so that this state matches the level of what follows.
    for (size_t i = lead; i > 0; --i)
    {
        double x = static_cast<double>(*(source - i)) * gain;
        for (auto& section : filter)
            x = section.process(x);
    }

    std::vector<float> filtered(length);
    for (size_t i = 0; i < length; ++i)
    {
        double x = static_cast<double>(source[i]) * gain;
        for (auto& section : filter)
            x = section.process(x);
        filtered[i] = static_cast<float>(x);
    }

    std::vector<int16_t> output(outputLength);
    const size_t last = length - 1;
    for (size_t j = 0; j < outputLength; ++j)
    {
        // Worked out from j each time, so rounding errors do not add up. At 44100 Hz and speed 1,
        // j = 1 falls at 1.69, between filtered samples 1 and 2.
        const double position = static_cast<double>(j) * sourceRate * speed / kMemoryRate;
        const size_t index = std::min(static_cast<size_t>(position), last);
        const float x0 = filtered[index];
        const float x1 = filtered[std::min(index + 1, last)];
        const float difference = x1 - x0;
        const double value = static_cast<double>(difference) * (position - static_cast<double>(index)) +
                             static_cast<double>(x0);
        output[j] = quantizeTo12Bit(value);
    }
    return output;
}
} // namespace ostravel
