#include "memory/BreakOnsets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <aubio/aubio.h>

namespace ostravel
{
namespace
{
// Aubio's high-frequency-content detector, which follows drum attacks closely. A detection is
// made every hop of about 1.5 ms (64 samples at 44.1 and 48 kHz, more at higher rates), over a
// window of eight hops; aubio places each onset back by its own delay.
constexpr double kHopSeconds = 0.0015;
constexpr uint_t kHopsPerWindow = 8;
constexpr smpl_t kThreshold = 0.3f;
// Two hits closer than this are one.
constexpr double kShortestGapMs = 30.0;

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
} // namespace

std::vector<int64_t> findOnsets(const std::vector<float>& mono, double sampleRate)
{
    std::vector<int64_t> onsets;
    if (mono.empty() || !(sampleRate >= 1000.0) || !std::isfinite(sampleRate))
        return onsets;

    const auto rate = static_cast<uint_t>(std::lround(sampleRate));
    const uint_t hopSize = powerOfTwoNear(kHopSeconds * sampleRate);
    std::unique_ptr<aubio_onset_t, OnsetDeleter> detector(
        new_aubio_onset("hfc", hopSize * kHopsPerWindow, hopSize, rate));
    std::unique_ptr<fvec_t, VectorDeleter> hop(new_fvec(hopSize));
    std::unique_ptr<fvec_t, VectorDeleter> found(new_fvec(1));
    if (detector == nullptr || hop == nullptr || found == nullptr)
        return onsets;
    aubio_onset_set_threshold(detector.get(), kThreshold);
    aubio_onset_set_minioi_ms(detector.get(), static_cast<smpl_t>(kShortestGapMs));

    const auto length = static_cast<int64_t>(mono.size());
    const auto gap = static_cast<int64_t>(kShortestGapMs * sampleRate / 1000.0);
    // A window of silence past the end, so that a hit in the last hop is still reported.
    const auto end = length + static_cast<int64_t>(hopSize * kHopsPerWindow);
    for (int64_t start = 0; start < end; start += hopSize)
    {
        for (uint_t j = 0; j < hopSize; ++j)
        {
            const auto i = start + static_cast<int64_t>(j);
            fvec_set_sample(hop.get(), i < length ? mono[static_cast<size_t>(i)] : 0.0f, j);
        }
        aubio_onset_do(detector.get(), hop.get(), found.get());
        if (fvec_get_sample(found.get(), 0) == 0.0f)
            continue;
        const auto onset = std::min(static_cast<int64_t>(aubio_onset_get_last(detector.get())), length - 1);
        if (onsets.empty() || onset - onsets.back() >= gap)
            onsets.push_back(onset);
    }
    return onsets;
}
} // namespace ostravel
