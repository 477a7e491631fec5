#pragma once

#include <cstdint>
#include <vector>

namespace ostravel
{
// Where the hits of a recording begin: the start of each hit's attack in a mono signal, as
// sample positions from its start, in order and at least 30 ms apart. Empty for a silent signal
// or one without a clear attack, and when aubio cannot be opened (aubioLibrary, which a command
// asks first to say so).
//
// aubio's spectral-flux detector, with adaptive whitening, looks for hits. Each detection is then
// moved back to where its attack begins: where the error of a linear predictor fitted to the
// sound just before it (which follows the ring of the previous hit) jumps, found within a few
// milliseconds of the detection and never past the previous hit; then a margin earlier, because
// the quiet first samples of a sampled drum hide under a ring, so that a slice cut there keeps
// the whole attack. A weak burst soon after a hit (a hand clap's later bursts) is part of it.
std::vector<int64_t> findOnsets(const std::vector<float>& mono, double sampleRate);
} // namespace ostravel
