#pragma once

#include <cstdint>
#include <vector>

namespace ostravel
{
// Where the hits of a recording begin: the onsets of a mono signal as sample positions from its
// start, in order and at least 30 ms apart, found with aubio's onset detector. Empty for a
// silent signal or one without a clear attack.
std::vector<int64_t> findOnsets(const std::vector<float>& mono, double sampleRate);
} // namespace ostravel
