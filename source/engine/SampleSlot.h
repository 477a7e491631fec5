#pragma once

#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// One pad slot of the sample memory: mono 12-bit values at 26040 Hz, charged to one zone.
struct SampleSlot
{
    std::vector<int16_t> samples; // values in -2048..2047; empty when the slot holds nothing
    juce::String name{"EMPTY"};
    int32_t zone = -1; // 0..3 while it holds samples, -1 when empty

    bool isEmpty() const noexcept { return samples.empty(); }
    bool operator==(const SampleSlot&) const = default;
};
} // namespace ostravel
