#pragma once

#include <cstddef>

namespace ostravel
{
// Zeros for the audio inputs that an LV2 host leaves unconnected. One buffer serves every
// instance in the process, since nothing ever writes it; it is as long as the longest block any
// instance was promised. A longer promise puts a longer buffer in its place, and the shorter
// one stays valid for the instances connected to it until the library is unloaded.
namespace SharedSilence
{
// At least `frames` zeros from now on. Allocates; called only when an instance is made.
void reserve(size_t frames);

// The zeros as they are now; nullptr before the first reservation. Lock-free, allocation-free.
float* zeros() noexcept;
} // namespace SharedSilence
} // namespace ostravel
