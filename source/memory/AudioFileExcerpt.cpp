#include "memory/AudioFileExcerpt.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "memory/MemoryLayout.h"

namespace ostravel
{
namespace
{
// Seconds of memory time in one zone: 65100 / 26040 = 2.5 exactly.
constexpr double kZoneSeconds = kZoneCapacity / kMemoryRate;

// Sources are read at up to 2.5 s x speed x rate frames and held twice (channels, mono) on the
// way into the memory, so an absurd rate in a corrupt header would ask for gigabytes. No audio
// format in use goes beyond 768 kHz.
constexpr double kHighestSourceRate = 768000.0;

// The framework's WAV and AIFF readers decode through a block of this many bytes and never get
// past a frame that is larger (or empty): a header claiming thousands of channels would stall
// the import for good.
constexpr int64_t kLargestFrameBytes = 480 * 3 * 4;

bool readerIsSafe(const juce::AudioFormatReader& reader) noexcept
{
    if (!std::isfinite(reader.sampleRate) || reader.sampleRate > kHighestSourceRate)
        return false;
    const auto frameBytes = static_cast<int64_t>(reader.numChannels) * reader.bitsPerSample / 8;
    return reader.numChannels > 0 && reader.bitsPerSample <= 32 && frameBytes > 0 &&
           frameBytes <= kLargestFrameBytes;
}
} // namespace

int64_t importReadLimit(double sourceRate, double speed) noexcept
{
    const double limit = sourceRate * kZoneSeconds * speed;
    if (!(limit >= 1.0)) // also NaN
        return 0;
    return static_cast<int64_t>(std::min(limit, 9.0e18));
}

std::vector<float> mixFirstTwoChannelsToMono(const juce::AudioBuffer<float>& audio)
{
    const int channels = std::min(audio.getNumChannels(), 2);
    std::vector<float> mono(static_cast<size_t>(audio.getNumSamples()), 0.0f);
    if (channels < 1)
        return mono;

    const auto weight = static_cast<float>(channels);
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* source = audio.getReadPointer(ch);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += source[i] / weight;
    }
    return mono;
}

AudioFileExcerpt readAudioFileExcerpt(const juce::File& file, double speed)
{
    AudioFileExcerpt excerpt;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr || !readerIsSafe(*reader))
        return excerpt;

    excerpt.sampleRate = reader->sampleRate;
    excerpt.fileLength = reader->lengthInSamples;

    // Whatever the header claims, no more than one zone's worth of memory time is read.
    const int64_t frames =
        std::min(importReadLimit(reader->sampleRate, speed), static_cast<int64_t>(reader->lengthInSamples));
    if (frames <= 0)
    {
        excerpt.outcome = AudioFileExcerpt::Outcome::empty;
        return excerpt;
    }
    excerpt.framesRead = static_cast<int>(frames);

    // Only the first two channels of a multichannel file are used.
    const int channels = std::min(static_cast<int>(reader->numChannels), 2);
    juce::AudioBuffer<float> audio(channels, excerpt.framesRead);
    audio.clear(); // a reader that fails part-way leaves silence, never stale memory
    reader->read(&audio, 0, excerpt.framesRead, 0, true, true);

    excerpt.mono = mixFirstTwoChannelsToMono(audio);
    excerpt.outcome = AudioFileExcerpt::Outcome::read;
    return excerpt;
}
} // namespace ostravel
