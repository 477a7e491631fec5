#include <algorithm>
#include <cmath>

#include "engine/PlayRange.h"
#include "engine/Rounding.h"
#include "engine/SoundEngine.h"

namespace ostravel
{
namespace
{
constexpr float kSampleScale = 1.0f / 2048.0f; // 12-bit values to -1..1
constexpr double kDecayFactor = -6.907755;     // ln(0.001): decay is the time to -60 dB
constexpr double kShortestDecay = 0.005;       // seconds
constexpr float kHoldingDecay = 2.499f;        // this long or longer: no decay at all
constexpr double kSilenceLevel = 3e-5;         // a decaying voice ends below this envelope
constexpr float kTuneLimit = 7.0f;             // semitones either way
constexpr double kPitchQuantum = 128.0;        // pitch steps are multiples of 1/128
} // namespace

void SoundEngine::startVoice(int slot, const PadSettings& settings, float amplitude) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    const auto& samples = slots[static_cast<size_t>(slot)].samples;
    if (samples.empty())
        return;

    // The pad plays on the voice of its output. With pair allocation a busy voice hands the hit
    // to its partner, whatever that one is doing; there is no further search.
    int v = std::clamp(settings.output, 0, kVoiceCount - 1);
    if (allocatePairs[static_cast<size_t>(v / 2)] && voices[static_cast<size_t>(v)].active)
        v ^= 1;

    const auto range =
        computePlayRange(settings.start, settings.end, settings.loop, static_cast<int>(samples.size()));

    // A tune that is not a number (only a damaged document could carry one) plays at the
    // original pitch rather than sending the read position off the sample.
    const float tune = std::isnan(settings.tune) ? 0.0f : std::clamp(settings.tune, -kTuneLimit, kTuneLimit);
    const double step =
        roundHalfAwayFromZero(std::pow(2.0, static_cast<double>(tune) / 12.0) * kPitchQuantum) /
        kPitchQuantum;

    // Whatever the voice was playing is cut off at once.
    auto& voice = voices[static_cast<size_t>(v)];
    voice.pad = slot;
    voice.position = range.start;
    voice.step = step;
    voice.time = 0.0;
    voice.gain = std::clamp(amplitude, 0.0f, 1.0f) * settings.level;
    voice.decay = settings.decay;
    voice.start = range.start;
    voice.end = range.end;
    voice.loopLength = range.loopLength;
    voice.reverse = settings.reverse;
    voice.active = true;
    ++voice.starts;
}

void SoundEngine::tickVoices() noexcept
{
    for (size_t v = 0; v < voices.size(); ++v)
    {
        rawOut[v] = 0.0f;
        auto& voice = voices[v];
        if (!voice.active)
            continue;

        if (voice.position >= voice.end)
        {
            if (voice.loopLength < 1)
            {
                voice.active = false;
                continue;
            }
            // Playback continues inside the last loopLength samples of the range.
            voice.position = static_cast<double>(voice.end - voice.loopLength) +
                             std::fmod(voice.position - voice.end, static_cast<double>(voice.loopLength));
        }

        double env = 1.0;
        bool audible = true;
        if (!(voice.decay >= kHoldingDecay))
        {
            env = std::exp(voice.time * kDecayFactor /
                           std::max(static_cast<double>(voice.decay), kShortestDecay));
            if (env < kSilenceLevel)
            {
                voice.active = false;
                audible = false;
            }
        }

        if (audible)
        {
            const auto& samples = slots[static_cast<size_t>(voice.pad)].samples;
            int i = static_cast<int>(voice.position);
            if (voice.reverse)
                i = voice.start + voice.end - 1 - i;

            // Every writer of a slot stops the voices first; should a slot still have changed
            // under a voice, the voice stops instead of reading outside the sample.
            if (i < 0 || static_cast<size_t>(i) >= samples.size())
            {
                voice.active = false;
                continue;
            }
            rawOut[v] = static_cast<float>(samples[static_cast<size_t>(i)]) * kSampleScale * voice.gain *
                        static_cast<float>(env);
        }

        voice.position += voice.step;
        voice.time += kTickSeconds;
    }
}

void SoundEngine::renderSample() noexcept
{
    // The memory runs at its own 26040 Hz: between ticks the voice outputs are held.
    if (tickPhase >= 1.0)
    {
        tickPhase -= 1.0;
        tickVoices();
    }
    tickPhase += kMemoryRate / sampleRate;
    runOutputStage();
}
} // namespace ostravel
