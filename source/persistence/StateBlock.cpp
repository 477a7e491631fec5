/*
 * Unwraps a binary state block into a parsed XML element, giving null when a check fails. The
 * header holds a marker and a text length, both little-endian.
 */
#include "persistence/StateBlock.h"

#include <algorithm>
#include <cstring>

#include "persistence/StateLimits.h"
#include "persistence/XmlTextCheck.h"

namespace ostravel
{
std::unique_ptr<juce::XmlElement> unwrapStateBlock(const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= StateLimits::wrapperHeaderBytes)
        return {};

    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != StateLimits::wrapperMagic)
        return {};

    // Read as signed, so a length with its top bit set turns negative and is refused.
    const auto length = static_cast<int32_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
        return {};

    const char* text = bytes + StateLimits::wrapperHeaderBytes;
    const size_t available = sizeInBytes - StateLimits::wrapperHeaderBytes;
    // Bounded by both the claimed length and the bytes present, and ends early at a zero byte.
    const size_t textLength = strnlen(text, std::min(available, static_cast<size_t>(length)));

    // Depth and element count are limited before the parser builds its tree.
    if (!isAcceptableXmlText(text, textLength, StateLimits::maxXmlDepth, StateLimits::maxXmlElements))
        return {};

    return juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(textLength)));
}
} // namespace ostravel
