/*
 * Turns the demo sounds into one flat run of bytes and back. Reader and writer must agree byte for
 * byte, because the reader finds each sound only by walking past the ones before it. A table that
 * runs out ends the walk, and the sounds not yet filled stay empty.
 */
#include "memory/DemoSoundTable.h"

#include <cstddef>

namespace ostravel
{
// The bytes of DemoSounds.bin, compiled in by the build (cmake/EmbedBytes.cmake).
extern const unsigned char kDemoSoundTable[];
extern const size_t kDemoSoundTableSize;

std::vector<uint8_t> demoSoundTableBytes(const DemoSoundsInMemory& sounds)
{
    std::vector<uint8_t> bytes;
    for (const auto& samples : sounds)
    {
        const auto count = static_cast<uint32_t>(samples.size());
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(count >> (8 * b)));
        for (const int16_t value : samples)
        {
            // The shifts work on the unsigned bit pattern: -2 is 0xfffe, written as fe then ff.
            const auto bits = static_cast<uint16_t>(value);
            bytes.push_back(static_cast<uint8_t>(bits & 0xffu));
            bytes.push_back(static_cast<uint8_t>(bits >> 8));
        }
    }
    return bytes;
}

DemoSoundsInMemory readDemoSoundTable()
{
    DemoSoundsInMemory sounds;
    size_t at = 0;
    for (auto& samples : sounds)
    {
        if (at + 4 > kDemoSoundTableSize)
            break;
        uint32_t count = 0;
        for (int b = 0; b < 4; ++b)
            count |= static_cast<uint32_t>(kDemoSoundTable[at++]) << (8 * b);
        // Halving what is left, rather than doubling the count, cannot overflow: with 10 bytes
        // left a count of 5 passes and 6 stops.
        if (count > (kDemoSoundTableSize - at) / 2)
            break;
        samples.resize(count);
        for (auto& value : samples)
        {
            value = static_cast<int16_t>(
                static_cast<uint16_t>(kDemoSoundTable[at] | (kDemoSoundTable[at + 1] << 8)));
            at += 2;
        }
    }
    return sounds;
}
} // namespace ostravel
