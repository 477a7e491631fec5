#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/SoundEngine.h"
#include "persistence/SnapshotSegments.h"

namespace ostravel
{
// Everything a saved document holds, copied out of the processor in one short critical
// section so that the slow part of a save (encoding and writing the text) runs without the
// callback lock. The samples are put in document byte order after that section.
struct StateSnapshot
{
    struct Slot
    {
        juce::MemoryBlock sampleBytes; // the samples as 16-bit little-endian values
        juce::String name;
        int zone = -1;
    };

    juce::ValueTree parameters; // a copy of the parameter tree
    std::array<Slot, kSlotCount> slots;
    SnapshotSegments segments;
    juce::String chainText{"0"};
    juce::String kitName; // the opened kit's own name; empty for none
    int bank = 0;
    int selected = 0;

    // Copies samples in the byte order of the document, and back (a last odd byte is ignored).
    static juce::MemoryBlock sampleBytesOf(const int16_t* samples, size_t count);
    static std::vector<int16_t> samplesOf(const std::vector<uint8_t>& bytes);
};
} // namespace ostravel
