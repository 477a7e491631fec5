#pragma once

#include <cstdint>
#include <vector>

namespace ostravel
{
// Where the hits of a recording begin: the start of each hit's attack in a mono signal, as
// sample positions from its start, in order and at least 20 ms apart. Empty for a silent signal
// or one without a clear attack.
//
// Two of aubio's detectors look for hits, each with its own adaptive threshold, because each
// misses what the other sees: high-frequency content over short windows (clicks, snares, hats,
// and hits under a ringing cymbal) and the spectral difference over long windows (soft kicks
// and toms whose attack is low and slow). Each detection is then moved back to where its
// attack begins: the point where the energy of the signal (its first difference, which keeps
// a quiet click audible under a loud kick) turns from what came before into the hit, the
// lowest point of the energy against what follows it, taken in a window around the detection
// that never reaches back past the previous hit; then a small margin earlier, so that a slice
// cut there keeps the whole attack.
std::vector<int64_t> findOnsets(const std::vector<float>& mono, double sampleRate);
} // namespace ostravel
