#include "memory/BreakOnsets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <aubio/aubio.h>

namespace ostravel
{
namespace
{
// One of aubio's onset detectors: its method, hop and window (in hops) and the threshold of its
// adaptive peak picker. Chosen by measuring every method, window and threshold on drum grooves
// rendered from sampled kits: this pair missed the fewest hits and found the fewest that were
// not there (3 of 56 hits missed; 7 with the first alone, 5 with the second alone). Below 0.2 the
// high-frequency detector also reports the later transients inside the built-in kit's kick.
struct Detector
{
    const char* method;
    double hopSeconds; // a power of two of samples near this
    unsigned hopsPerWindow;
    float threshold;
};
constexpr Detector kDetectors[] = {
    {"hfc", 0.0015, 8, 0.2f},      // 64 samples and a window of 512 at 44.1 kHz
    {"specdiff", 0.003, 16, 0.3f}, // 128 samples and a window of 2048 at 44.1 kHz
};

// Detections closer than this are one hit (a sample often has a second transient this soon
// after its attack; two strokes this close are a flam). Once moved back to their attacks, two
// hits may lie a little closer, but never closer than kShortestSliceMs.
constexpr double kShortestGapMs = 30.0;
constexpr double kShortestSliceMs = 20.0;
// How far around a detection its attack is looked for: aubio reports a detection up to a few
// hops after the attack, or before it for a long window.
constexpr double kSearchBackMs = 30.0;
constexpr double kSearchAheadMs = 10.0;
// The attack begins where the energy over this long after a point most exceeds the energy over
// this long before it: where the signal stops falling (or resting) and turns into the hit.
constexpr double kChangeWindowMs = 3.0;
// A slice starts this much before that turn, for the quiet first samples of a sound (a sampled
// drum often rises over a millisecond or two before its attack is audible).
constexpr double kMarginMs = 1.5;

struct OnsetDeleter
{
    void operator()(aubio_onset_t* onset) const noexcept { del_aubio_onset(onset); }
};
struct VectorDeleter
{
    void operator()(fvec_t* vector) const noexcept { del_fvec(vector); }
};

// The power of two nearest to `samples`, at least 16.
uint_t powerOfTwoNear(double samples)
{
    uint_t size = 16;
    while (static_cast<double>(size) * 1.5 < samples)
        size *= 2;
    return size;
}

int64_t samplesOf(double ms, double sampleRate)
{
    return static_cast<int64_t>(std::lround(ms * sampleRate / 1000.0));
}

// Where one detector finds hits, each already moved back by aubio's own delay.
std::vector<int64_t> detect(const std::vector<float>& mono, double sampleRate, const Detector& detector)
{
    std::vector<int64_t> found;
    const auto rate = static_cast<uint_t>(std::lround(sampleRate));
    const uint_t hopSize = powerOfTwoNear(detector.hopSeconds * sampleRate);
    const uint_t windowSize = hopSize * detector.hopsPerWindow;
    std::unique_ptr<aubio_onset_t, OnsetDeleter> onset(
        new_aubio_onset(detector.method, windowSize, hopSize, rate));
    std::unique_ptr<fvec_t, VectorDeleter> hop(new_fvec(hopSize));
    std::unique_ptr<fvec_t, VectorDeleter> result(new_fvec(1));
    if (onset == nullptr || hop == nullptr || result == nullptr)
        return found;
    aubio_onset_set_threshold(onset.get(), detector.threshold);
    aubio_onset_set_minioi_ms(onset.get(), static_cast<smpl_t>(kShortestGapMs));
    aubio_onset_set_silence(onset.get(), -90.0f);

    const auto length = static_cast<int64_t>(mono.size());
    // A window of silence past the end, so that a hit in the last hop is still reported.
    const auto end = length + static_cast<int64_t>(windowSize);
    for (int64_t start = 0; start < end; start += hopSize)
    {
        for (uint_t j = 0; j < hopSize; ++j)
        {
            const auto i = start + static_cast<int64_t>(j);
            fvec_set_sample(hop.get(), i < length ? mono[static_cast<size_t>(i)] : 0.0f, j);
        }
        aubio_onset_do(onset.get(), hop.get(), result.get());
        if (fvec_get_sample(result.get(), 0) != 0.0f)
            found.push_back(std::min(static_cast<int64_t>(aubio_onset_get_last(onset.get())), length - 1));
    }
    return found;
}

// Running sums of the squared first difference, so that the energy of any span is one subtraction.
class Energy
{
public:
    explicit Energy(const std::vector<float>& mono)
        : sums(mono.size() + 1, 0.0)
    {
        float previous = 0.0f;
        for (size_t i = 0; i < mono.size(); ++i)
        {
            const double difference = static_cast<double>(mono[i]) - static_cast<double>(previous);
            sums[i + 1] = sums[i] + difference * difference;
            previous = mono[i];
        }
    }

    int64_t length() const noexcept { return static_cast<int64_t>(sums.size()) - 1; }

    // The energy from `from` to `to` (clamped to the signal), per sample.
    double mean(int64_t from, int64_t to) const noexcept
    {
        from = std::clamp<int64_t>(from, 0, length());
        to = std::clamp<int64_t>(to, 0, length());
        return to > from ? (sums[static_cast<size_t>(to)] - sums[static_cast<size_t>(from)]) /
                               static_cast<double>(to - from)
                         : 0.0;
    }

private:
    std::vector<double> sums;
};

// Where the attack of the hit detected at `detection` begins, never before `earliest`.
int64_t attackStart(const Energy& energy, int64_t detection, int64_t earliest, double sampleRate)
{
    const auto from = std::max(earliest, detection - samplesOf(kSearchBackMs, sampleRate));
    const auto to = std::min(energy.length() - 1, detection + samplesOf(kSearchAheadMs, sampleRate));
    const auto window = samplesOf(kChangeWindowMs, sampleRate);
    // Silence before the signal's start counts as quiet: a hit at the very start rises from it.
    constexpr double floor = 1e-12;
    int64_t rise = std::clamp(detection, from, std::max(from, to));
    double steepest = -1.0;
    for (int64_t i = from; i <= to; ++i)
    {
        const double before = i > 0 ? energy.mean(i - window, i) : 0.0;
        const double ratio = energy.mean(i, i + window) / (before + floor);
        if (ratio > steepest)
        {
            steepest = ratio;
            rise = i;
        }
    }
    return std::max(from, rise - samplesOf(kMarginMs, sampleRate));
}
} // namespace

std::vector<int64_t> findOnsets(const std::vector<float>& mono, double sampleRate)
{
    std::vector<int64_t> onsets;
    if (mono.empty() || !(sampleRate >= 1000.0) || !std::isfinite(sampleRate))
        return onsets;

    std::vector<int64_t> detections;
    for (const auto& detector : kDetectors)
    {
        const auto found = detect(mono, sampleRate, detector);
        detections.insert(detections.end(), found.begin(), found.end());
    }
    std::sort(detections.begin(), detections.end());

    const Energy energy(mono);
    const auto gap = samplesOf(kShortestGapMs, sampleRate);
    const auto shortest = samplesOf(kShortestSliceMs, sampleRate);
    int64_t lastDetection = 0;
    for (const auto detection : detections)
    {
        // Detectors agreeing on one hit report it a few hops apart: the first report stands.
        if (!onsets.empty() && detection - lastDetection < gap)
            continue;
        lastDetection = detection;
        const auto earliest = onsets.empty() ? int64_t{0} : onsets.back() + shortest;
        const auto start = attackStart(energy, detection, std::min(earliest, detection), sampleRate);
        if (onsets.empty() || start - onsets.back() >= shortest)
            onsets.push_back(start);
    }
    return onsets;
}
} // namespace ostravel
