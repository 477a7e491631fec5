#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The text form in which a document embeds binary data: the byte count in decimal, a ".", then
// six bits per character (least significant bits first) from the alphabet
// ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+". It is the framework's
// MemoryBlock text form, so documents stay readable by anything built on the framework.

// The text of the given bytes, exactly as juce::MemoryBlock::toBase64Encoding writes it.
juce::String encodeBlockText(const void* data, size_t numBytes);

// The length of that text, and the text itself written to `out` (that many characters, no
// terminating zero), for a writer that places it straight into a larger buffer.
size_t blockTextLength(size_t numBytes) noexcept;
void writeBlockText(const void* data, size_t numBytes, char* out) noexcept;

// Reads the text back into `bytes`. Unlike the framework's reader, which allocates whatever the
// count claims and fills missing data with zeros, this one refuses:
//   - a count that is not a plain decimal number, or that exceeds maxBytes (checked before
//     anything is allocated);
//   - text whose number of data characters differs from what the count needs;
//   - characters in the range '+'..'z' that are not in the alphabet.
// Characters below '+' or above 'z' (blanks, line breaks) are skipped, as the framework does.
// On refusal `bytes` is left empty and the result is false.
bool decodeBlockText(const juce::String& text, size_t maxBytes, std::vector<uint8_t>& bytes);
} // namespace ostravel
