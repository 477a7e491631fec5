#include "memory/ChopOnsets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include "memory/AubioLibrary.h"

namespace ostravel
{
namespace
{
// The onset detector: aubio's spectral flux over windows of 512 samples at a hop of 128 (at
// 44.1 kHz), with adaptive whitening, so that each frequency is measured against its own recent
// peak: a soft tom under a ringing cymbal or the ring of a louder tom still stands out where it
// sounds. Chosen by measuring every method, window, hop, threshold and whitening setting on drum
// grooves rendered from sampled kits: this one found every hit the others found and more (all
// but one of 56 hits, against 3 missed by the best pair of other detectors), with the fewest
// hits that were not there; a second detector beside it found nothing more. Below 0.25 it
// reports the later bursts of hand claps and hi-hats that swell; above it misses soft toms.
constexpr const char* kMethod = "specflux";
constexpr double kHopSeconds = 0.003; // a power of two of samples near this
constexpr unsigned kHopsPerWindow = 4;
constexpr float kThreshold = 0.25f;
// aubio's whitening for the flux stops at a floor (a bin's magnitude of 1): a bin below it is not
// raised towards its peak. So the flux of what merely fluctuates in a quiet tail stays small,
// while a hit, however soft, lifts bins above the floor. The peak picker still reports such
// fluctuations where the flux around is smaller still: the tail of the demo kick, whose 45 Hz is
// slower than the detector's window, gave slices 45 to 60 ms after it (flux peaks up to 2.0),
// where every hit of the loops and the rendered grooves peaked at 10 or more. A detection whose
// flux, over the hops the peak picker weighs, stays below this is no hit; the same loops 50 dB
// quieter still give one slice per hit.
constexpr smpl_t kLeastFluxPeak = 4.0f;
constexpr size_t kPickedHops = 8;

// Whitening gives every frequency the same weight, so a hit whose sound lies in a few bins (a
// kick, a rim's two partials) barely moves the summed flux while the noise of a snare's or a
// hi-hat's tail still fluctuates over hundreds of bins: a kick 90 to 110 ms after a closed hat,
// a rim 105 ms after a snare went unreported. aubio's plain energy detector, without whitening,
// sees such a hit as the jump in level it is, and runs beside the flux. It also reports swells
// in the ring of low drums, so a hit only it finds must rise at least kLevelAloneRiseDb out of
// what sounds before it and bring new sound (kLeastNewShare); the hits it alone found in loops
// of the demo kit's and GMRockKit's sounds rose 11.8 dB and more and were 78 % and more new, its
// other detections rose at most 11.3 dB (with nothing new) or were new and rose at most 6.2 dB.
constexpr const char* kLevelMethod = "energy";
constexpr double kLevelAloneRiseDb = 10.0;
// A level detection this close to a flux detection is the same hit: the level peaks later in the
// attack than the flux, up to 9 ms in those loops.
constexpr double kSameHitMs = 12.0;

// The detector reports hits at least this far apart. Kept short: a false detection in a decaying
// tone (see kLeastNewShare) would otherwise hide a real hit just after it; detections that close
// are sorted out below (kShortestGapMs).
constexpr double kDetectorGapMs = 5.0;
// Detections closer than this are one hit (a sample often has a second transient this soon
// after its attack; two strokes this close are a flam), the first unless the later one's attack
// rises at least kClearlyStrongerDb more. No slice is shorter than kShortestSliceMs: once moved
// back to its attack, a hit that would start sooner after the one before starts that long after
// it.
constexpr double kShortestGapMs = 30.0;
constexpr double kClearlyStrongerDb = 6.0;
constexpr double kShortestSliceMs = 30.0;
// A detection this soon after a hit whose attack rises less than kWeakestLateRiseDb out of what
// sounds before it is a later burst of that hit (a clap's second and third bursts), not a hit.
constexpr double kLateBurstMs = 40.0;
constexpr double kWeakestLateRiseDb = 9.5;

// How far around a detection its attack is looked for: the whitened flux reports a hit within a
// hop or two of its attack, a little later for a soft one.
constexpr double kSearchBackMs = 8.0;
constexpr double kSearchAheadMs = 3.0;
// What a hit rises out of is predicted by a linear predictor of this order, fitted to this long
// before the search: a decaying drum is a few resonances, which the predictor follows, so the
// prediction error stays low through the ring and jumps where a new hit begins, even one well
// below the ring's level.
constexpr int kPredictorOrder = 16;
constexpr double kPredictorFitMs = 15.0;
// The attack turns where the prediction error over this long after a point most exceeds the
// error over this long before it.
constexpr double kChangeWindowMs = 2.0;
// The attack then begins at the first point, from this long before that turn to this long after
// it, where the error over kRiseBinMs exceeds kRiseOverRingDb above the error of the ring before
// it (kRingFromMs to kRingToMs before the turn).
constexpr double kRiseSearchMs = 1.0;
constexpr double kRiseBinMs = 0.25;
constexpr double kRiseOverRingDb = 10.0;
constexpr double kRingFromMs = 5.0;
constexpr double kRingToMs = 1.0;
// A slice starts this much before that rise: a sampled drum's first samples are quiet (up to
// three milliseconds for a closed hi-hat) and under a ring they are lost in it, so the rise
// shows late by that much. Measured on the rendered grooves, the slices then start from 2.7 ms
// before their notes to 1 ms after (a few closed hi-hats and a soft tom under a crash); to
// start those by their notes as well would take 3.5 ms and start others up to 3.8 ms early.
constexpr double kMarginMs = 2.5;

// A detection whose attack rises less than kClearRiseDb out of what sounds before it must bring
// in new sound: at least kLeastNewShare of the energy of the kSpectrumMs after its start must lie
// above the spectrum of the kSpectrumMs before. The spectral flux reports clean decaying tones
// (a synthesized kick's or tom's tail, whose period is longer than the detector's window) as
// hits now and then; their spectrum only falls (new share below 1 %), where a real hit, however
// soft, adds its own (from 5 % in the rendered grooves and the demo sounds' loops).
constexpr double kClearRiseDb = 15.0;
constexpr double kLeastNewShare = 0.012;
constexpr double kSpectrumMs = 21.0;
// Only a bin whose energy at least quadruples (6 dB) counts as new: a falling pitch (a kick's or
// a tom's sweep) moves its energy a bin lower, where it rises by less.
constexpr double kClearlyRisenPower = 4.0;

// Energies below this are silence (a floor for ratios against a silent stretch).
constexpr double kSilentEnergy = 1e-12;

// aubio's functions, there once findOnsets has found the library.
const AubioFunctions& aubio()
{
    return *aubioLibrary();
}

struct FftDeleter
{
    void operator()(aubio_fft_t* fft) const noexcept { aubio().del_aubio_fft(fft); }
};
struct SpectrumDeleter
{
    void operator()(cvec_t* spectrum) const noexcept { aubio().del_cvec(spectrum); }
};
struct OnsetDeleter
{
    void operator()(aubio_onset_t* onset) const noexcept { aubio().del_aubio_onset(onset); }
};
struct VectorDeleter
{
    void operator()(fvec_t* vector) const noexcept { aubio().del_fvec(vector); }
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

double decibelsToPower(double decibels)
{
    return std::pow(10.0, decibels / 10.0);
}

// Where one of aubio's detectors finds hits, each already moved back by aubio's own delay:
// `method` with its own defaults, or with whitening and kThreshold when `whitened`.
std::vector<int64_t> detectWith(const std::vector<float>& mono, double sampleRate, const char* method,
                                bool whitened)
{
    std::vector<int64_t> found;
    const auto rate = static_cast<uint_t>(std::lround(sampleRate));
    const uint_t hopSize = powerOfTwoNear(kHopSeconds * sampleRate);
    const uint_t windowSize = hopSize * kHopsPerWindow;
    std::unique_ptr<aubio_onset_t, OnsetDeleter> onset(
        aubio().new_aubio_onset(method, windowSize, hopSize, rate));
    std::unique_ptr<fvec_t, VectorDeleter> hop(aubio().new_fvec(hopSize));
    std::unique_ptr<fvec_t, VectorDeleter> result(aubio().new_fvec(1));
    if (onset == nullptr || hop == nullptr || result == nullptr)
        return found;
    if (whitened)
    {
        aubio().aubio_onset_set_threshold(onset.get(), kThreshold);
        aubio().aubio_onset_set_awhitening(onset.get(), 1);
    }
    aubio().aubio_onset_set_minioi_ms(onset.get(), static_cast<smpl_t>(kDetectorGapMs));
    aubio().aubio_onset_set_silence(onset.get(), -90.0f);

    const auto length = static_cast<int64_t>(mono.size());
    // The detection function over the last hops, which the peak picker weighs a detection in.
    std::array<smpl_t, kPickedHops> recent{};
    size_t next = 0;
    // A window of silence past the end, so that a hit in the last hop is still reported.
    const auto end = length + static_cast<int64_t>(windowSize);
    for (int64_t start = 0; start < end; start += hopSize)
    {
        for (uint_t j = 0; j < hopSize; ++j)
        {
            const auto i = start + static_cast<int64_t>(j);
            aubio().fvec_set_sample(hop.get(), i < length ? mono[static_cast<size_t>(i)] : 0.0f, j);
        }
        aubio().aubio_onset_do(onset.get(), hop.get(), result.get());
        recent[next++ % recent.size()] = aubio().aubio_onset_get_descriptor(onset.get());
        if (aubio().fvec_get_sample(result.get(), 0) == 0.0f)
            continue;
        if (whitened && *std::max_element(recent.begin(), recent.end()) < kLeastFluxPeak)
            continue;
        found.push_back(
            std::min(static_cast<int64_t>(aubio().aubio_onset_get_last(onset.get())), length - 1));
    }
    return found;
}

struct Detection
{
    int64_t at = 0;
    bool byLevelAlone = false; // found only by the level detector (kLevelMethod)
};

// Every detection of both detectors, in order; a level detection near a flux detection is the
// same hit.
std::vector<Detection> detect(const std::vector<float>& mono, double sampleRate)
{
    std::vector<Detection> detections;
    const auto flux = detectWith(mono, sampleRate, kMethod, true);
    for (const auto at : flux)
        detections.push_back({at, false});
    const auto sameHit = samplesOf(kSameHitMs, sampleRate);
    for (const auto at : detectWith(mono, sampleRate, kLevelMethod, false))
        if (std::none_of(flux.begin(), flux.end(),
                         [&](int64_t other) { return std::abs(other - at) <= sameHit; }))
            detections.push_back({at, true});
    std::sort(detections.begin(), detections.end(),
              [](const Detection& a, const Detection& b) { return a.at < b.at; });
    return detections;
}

// The share of the energy in the stretch after `start` that is new: what lies, bin by bin, above
// the power spectrum of the stretch before it (Hann windows of about kSpectrumMs each).
double newEnergyShare(const std::vector<float>& mono, int64_t start, double sampleRate)
{
    const uint_t size = powerOfTwoNear(kSpectrumMs / 1000.0 * sampleRate);
    std::unique_ptr<aubio_fft_t, FftDeleter> fft(aubio().new_aubio_fft(size));
    std::unique_ptr<fvec_t, VectorDeleter> frame(aubio().new_fvec(size));
    std::unique_ptr<cvec_t, SpectrumDeleter> before(aubio().new_cvec(size));
    std::unique_ptr<cvec_t, SpectrumDeleter> after(aubio().new_cvec(size));
    if (fft == nullptr || frame == nullptr || before == nullptr || after == nullptr)
        return 1.0;
    const auto length = static_cast<int64_t>(mono.size());
    const auto transform = [&](int64_t from, cvec_t* spectrum)
    {
        for (uint_t j = 0; j < size; ++j)
        {
            const auto i = from + static_cast<int64_t>(j);
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(j) /
                                                     static_cast<double>(size));
            const double value =
                i >= 0 && i < length ? static_cast<double>(mono[static_cast<size_t>(i)]) : 0.0;
            aubio().fvec_set_sample(frame.get(), static_cast<smpl_t>(value * hann), j);
        }
        aubio().aubio_fft_do(fft.get(), frame.get(), spectrum);
    };
    transform(start - static_cast<int64_t>(size), before.get());
    transform(start, after.get());
    double added = 0.0;
    double total = 0.0;
    for (uint_t k = 0; k < size / 2 + 1; ++k)
    {
        const double a = static_cast<double>(after->norm[k]) * static_cast<double>(after->norm[k]);
        const double b = static_cast<double>(before->norm[k]) * static_cast<double>(before->norm[k]);
        added += a > kClearlyRisenPower * b ? a - b : 0.0;
        total += a;
    }
    return total > kSilentEnergy ? added / total : 0.0;
}

// The coefficients a[0] = 1, a[1..order] of the linear predictor of `mono` fitted to the samples
// [from, to) by the autocorrelation method (Levinson-Durbin); the predictor of nothing (a[k] = 0
// for k > 0) over silence.
std::vector<double> fitPredictor(const std::vector<float>& mono, int64_t from, int64_t to)
{
    std::vector<double> correlation(kPredictorOrder + 1, 0.0);
    for (int k = 0; k <= kPredictorOrder; ++k)
        for (int64_t i = std::max<int64_t>(from, k); i < to; ++i)
            correlation[static_cast<size_t>(k)] += static_cast<double>(mono[static_cast<size_t>(i)]) *
                                                   static_cast<double>(mono[static_cast<size_t>(i - k)]);
    std::vector<double> a(kPredictorOrder + 1, 0.0);
    a[0] = 1.0;
    if (!(correlation[0] > 0.0))
        return a;
    // A touch of white noise keeps the recursion stable on a pure tone.
    double error = correlation[0] * (1.0 + 1e-9);
    std::vector<double> previous;
    for (int i = 1; i <= kPredictorOrder; ++i)
    {
        double sum = correlation[static_cast<size_t>(i)];
        for (int j = 1; j < i; ++j)
            sum += a[static_cast<size_t>(j)] * correlation[static_cast<size_t>(i - j)];
        const double reflection = -sum / error;
        previous = a;
        for (int j = 1; j < i; ++j)
            a[static_cast<size_t>(j)] =
                previous[static_cast<size_t>(j)] + reflection * previous[static_cast<size_t>(i - j)];
        a[static_cast<size_t>(i)] = reflection;
        error *= 1.0 - reflection * reflection;
        if (!(error > 0.0))
            break;
    }
    return a;
}

// The energy of the prediction error over a stretch of the signal, as running sums, so that the
// energy of any span in it is one subtraction.
class PredictionError
{
public:
    PredictionError(const std::vector<float>& mono, const std::vector<double>& predictor, int64_t from,
                    int64_t to)
        : first(std::max<int64_t>(from, 0))
    {
        const auto last = std::min(to, static_cast<int64_t>(mono.size()));
        sums.assign(static_cast<size_t>(std::max<int64_t>(last - first, 0)) + 1, 0.0);
        for (int64_t i = first; i < last; ++i)
        {
            double error = 0.0;
            for (int k = 0; k <= kPredictorOrder && k <= i; ++k)
                error +=
                    predictor[static_cast<size_t>(k)] * static_cast<double>(mono[static_cast<size_t>(i - k)]);
            sums[static_cast<size_t>(i - first + 1)] = sums[static_cast<size_t>(i - first)] + error * error;
        }
    }

    // The energy from `from` to `to` (clamped to the stretch), per sample.
    double mean(int64_t from, int64_t to) const noexcept
    {
        const auto size = static_cast<int64_t>(sums.size()) - 1;
        from = std::clamp<int64_t>(from - first, 0, size);
        to = std::clamp<int64_t>(to - first, 0, size);
        return to > from ? (sums[static_cast<size_t>(to)] - sums[static_cast<size_t>(from)]) /
                               static_cast<double>(to - from)
                         : 0.0;
    }

private:
    int64_t first;
    std::vector<double> sums;
};

struct Attack
{
    int64_t start = 0;   // where its slice starts
    double riseDb = 0.0; // how far its attack rises out of what sounds before it
};

// The attack of the hit detected at `detection`, never before `earliest`.
Attack attackOf(const std::vector<float>& mono, int64_t detection, int64_t earliest, double sampleRate)
{
    const auto length = static_cast<int64_t>(mono.size());
    const auto from = std::max(earliest, detection - samplesOf(kSearchBackMs, sampleRate));
    const auto to = std::max(from, std::min(length - 1, detection + samplesOf(kSearchAheadMs, sampleRate)));
    const auto window = samplesOf(kChangeWindowMs, sampleRate);
    const auto ringFrom = samplesOf(kRingFromMs, sampleRate);

    const auto fitFrom = std::max<int64_t>(0, from - samplesOf(kPredictorFitMs, sampleRate));
    const PredictionError error(mono, fitPredictor(mono, fitFrom, from), from - std::max(window, ringFrom),
                                to + window + 1);

    // Silence before the signal's start counts as quiet: a hit at the very start rises from it.
    int64_t turn = std::clamp(detection, from, to);
    double steepest = -1.0;
    for (int64_t i = from; i <= to; ++i)
    {
        const double before = i > 0 ? error.mean(i - window, i) : 0.0;
        const double ratio = error.mean(i, i + window) / (before + kSilentEnergy);
        if (ratio > steepest)
        {
            steepest = ratio;
            turn = i;
        }
    }

    const double ring = error.mean(turn - ringFrom, turn - samplesOf(kRingToMs, sampleRate));
    const double riseLevel = decibelsToPower(kRiseOverRingDb) * ring + kSilentEnergy;
    const auto bin = std::max<int64_t>(1, samplesOf(kRiseBinMs, sampleRate));
    const auto riseSearch = samplesOf(kRiseSearchMs, sampleRate);
    int64_t rise = turn;
    for (int64_t i = std::max(from, turn - riseSearch); i <= std::min(to, turn + riseSearch); ++i)
        if (error.mean(i, i + bin) > riseLevel)
        {
            rise = i;
            break;
        }
    return {std::max(from, rise - samplesOf(kMarginMs, sampleRate)), 10.0 * std::log10(steepest)};
}
} // namespace

std::vector<int64_t> findOnsets(const std::vector<float>& mono, double sampleRate)
{
    std::vector<int64_t> onsets;
    if (mono.empty() || !(sampleRate >= 1000.0) || !std::isfinite(sampleRate) || aubioLibrary() == nullptr)
        return onsets;

    const auto gap = samplesOf(kShortestGapMs, sampleRate);
    const auto shortest = samplesOf(kShortestSliceMs, sampleRate);
    const auto lateBurst = samplesOf(kLateBurstMs, sampleRate);
    int64_t lastDetection = 0;
    double lastRiseDb = 0.0; // of the last onset's attack
    // The attack of the hit detected at `detection`, the hit before it starting at `previous`: its
    // rise is measured from anywhere after that hit's start, but its slice starts no sooner than
    // kShortestSliceMs after it. (Searched only from there, the ring before it was measured on the
    // previous hit's attack, and a second burst of a hit, 33 ms after a GM_kit_demo3 note, rose
    // clearly enough from it to pass for a hit of its own.)
    const auto attackAfter = [&](std::optional<int64_t> previous, int64_t detection)
    {
        auto attack =
            attackOf(mono, detection, previous ? std::min(*previous + 1, detection) : 0, sampleRate);
        if (previous)
            attack.start = std::max(attack.start, *previous + shortest);
        return attack;
    };
    for (const auto [detection, byLevelAlone] : detect(mono, sampleRate))
    {
        if (byLevelAlone)
        {
            const auto attack =
                attackAfter(onsets.empty() ? std::nullopt : std::optional(onsets.back()), detection);
            if (attack.riseDb < kLevelAloneRiseDb ||
                newEnergyShare(mono, attack.start, sampleRate) < kLeastNewShare)
                continue;
        }
        if (!onsets.empty() && detection - lastDetection < gap)
        {
            // Two detections this close are one hit: the later stands instead of the first only
            // when its attack rises clearly more (the first was a stray transient before it).
            const auto count = onsets.size();
            const auto attack =
                attackAfter(count >= 2 ? std::optional(onsets[count - 2]) : std::nullopt, detection);
            if (attack.riseDb >= lastRiseDb + kClearlyStrongerDb)
            {
                onsets.back() = attack.start;
                lastRiseDb = attack.riseDb;
                lastDetection = detection;
            }
            continue;
        }
        const auto attack =
            attackAfter(onsets.empty() ? std::nullopt : std::optional(onsets.back()), detection);
        // A decaying tone that brings in nothing new is no hit, and a hit just after it is not
        // taken for part of it.
        if (attack.riseDb < kClearRiseDb && newEnergyShare(mono, attack.start, sampleRate) < kLeastNewShare)
            continue;
        lastDetection = detection;
        if (!onsets.empty() && attack.start - onsets.back() < lateBurst && attack.riseDb < kWeakestLateRiseDb)
            continue;
        onsets.push_back(attack.start);
        lastRiseDb = attack.riseDb;
    }
    return onsets;
}
} // namespace ostravel
