#pragma once

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The framework's binary wrapper around a document (written by
// juce::AudioProcessor::copyXmlToBinary): magic "VC2!", the text length as unsigned 32-bit
// little-endian, the single-line UTF-8 XML text, a zero byte.

// Unwraps and parses a block with the framework's rules (more than 8 bytes, the magic, a
// length field that is positive as a signed 32-bit number, the text being the shorter of that
// length and the bytes present and ending at the first zero byte), made safe for any input:
// the text is never read past the block, and it reaches the framework's parser only when
// isAcceptableXmlText passes it. Returns nothing for a block it refuses.
std::unique_ptr<juce::XmlElement> unwrapStateBlock(const void* data, size_t sizeInBytes);
} // namespace ostravel
