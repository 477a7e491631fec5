#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/MemoryLayout.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// Sizes a state block may have. The document itself needs at most about 1 MB (four full zones
// and every segment, in text form); anything far larger is not a kit.
namespace StateLimits
{
// A block or kit file above this size is never read.
inline constexpr size_t maxBlockBytes = 16777216;

// The framework's binary XML wrapper: "VC2!", then the text length as 32-bit little-endian.
inline constexpr uint32_t wrapperMagic = 0x21324356;
inline constexpr size_t wrapperHeaderBytes = 8;

// The framework's XML parser recurses once per nesting level and keeps every element in
// memory. A kit document is two levels deep and holds about 400 elements; these bounds are far
// above that and far below what could exhaust the stack or the memory of a host.
inline constexpr int maxXmlDepth = 128;
inline constexpr int maxXmlElements = 65536;

// Decoded sizes of the embedded data.
inline constexpr size_t maxSampleBytes =
    static_cast<size_t>(kZoneCapacity) * 2;                                  // one full zone, 16 bits each
inline constexpr size_t cellBytes = static_cast<size_t>(Segment::cellCount); // one segment's step cells

// Names longer than this are cut when a document is read.
inline constexpr int maxNameLength = 128;

inline constexpr int schemaVersion = 1;
} // namespace StateLimits
} // namespace ostravel
