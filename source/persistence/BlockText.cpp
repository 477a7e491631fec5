#include "persistence/BlockText.h"

#include <array>
#include <cstring>

namespace ostravel
{
namespace
{
// A character's position is its value: '.' is 0, 'A' is 1, 'a' is 27, '0' is 53 and '+' is 63.
constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int firstDataChar = 43; // '+'
constexpr int lastDataChar = 122; // 'z'
constexpr int8_t notInAlphabet = -1;

constexpr std::array<int8_t, lastDataChar - firstDataChar + 1> makeDecodingTable()
{
    // Indexed by character code minus 43, which takes 80 entries. Codes inside that span but
    // outside the alphabet, such as '/', keep the marker.
    std::array<int8_t, lastDataChar - firstDataChar + 1> table{};
    for (auto& entry : table)
        entry = notInAlphabet;
    for (int value = 0; value < 64; ++value)
        table[static_cast<size_t>(alphabet[value] - firstDataChar)] = static_cast<int8_t>(value);
    return table;
}

constexpr auto decodingTable = makeDecodingTable();

// The two characters of every twelve bits, the lower six first, so that a group of three bytes
// is written with two look-ups.
constexpr std::array<char, 2 * 4096> makeCharacterPairs()
{
    std::array<char, 2 * 4096> pairs{};
    for (size_t bits = 0; bits < 4096; ++bits)
    {
        pairs[2 * bits] = alphabet[bits & 63u];
        pairs[2 * bits + 1] = alphabet[bits >> 6];
    }
    return pairs;
}

constexpr auto characterPairs = makeCharacterPairs();

bool isBlank(char c) noexcept
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The decimal count before the ".", surrounding blanks allowed; false when it is not a plain
// number or exceeds the limit.
bool readCount(const char* begin, const char* end, size_t maxBytes, size_t& count)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    if (begin == end)
        return false;

    size_t value = 0;
    for (auto* p = begin; p < end; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<size_t>(*p - '0');
        // Checked after each digit, so a long run of digits is refused at the first excess.
        // Leading zeros pass: "007" is 7.
        if (value > maxBytes)
            return false;
    }
    count = value;
    return true;
}
} // namespace

size_t blockTextLength(size_t numBytes) noexcept
{
    size_t digits = 1;
    for (size_t rest = numBytes / 10; rest > 0; rest /= 10)
        ++digits;
    return digits + 1 + (numBytes * 8 + 5) / 6;
}

void writeBlockText(const void* data, size_t numBytes, char* out) noexcept
{
    // The count, then the data three bytes (four characters) at a time: as the framework's
    // encoder, which takes each six bits on their own, gives them, the bits past the last byte 0.
    const size_t digits = blockTextLength(numBytes) - 1 - (numBytes * 8 + 5) / 6;
    size_t count = numBytes;
    for (size_t d = digits; d > 0; --d, count /= 10)
        out[d - 1] = static_cast<char>('0' + count % 10);
    out += digits;
    *out++ = '.';

    // A document's samples make this the largest part of a save, so the whole groups of three
    // take no test per byte or character; only the last one or two bytes do.
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t wholeGroups = numBytes / 3;
    for (size_t g = 0; g < wholeGroups; ++g, bytes += 3, out += 4)
    {
        const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16;
        std::memcpy(out, &characterPairs[2 * (bits & 4095u)], 2);
        std::memcpy(out + 2, &characterPairs[2 * (bits >> 12)], 2);
    }
    const size_t rest = numBytes - wholeGroups * 3;
    if (rest == 0)
        return;
    uint32_t bits = bytes[0];
    if (rest == 2)
        bits |= static_cast<uint32_t>(bytes[1]) << 8;
    // One byte's eight bits take two characters, two bytes' sixteen take three.
    for (size_t k = 0; k <= rest; ++k, bits >>= 6)
        *out++ = alphabet[bits & 63u];
}

juce::String encodeBlockText(const void* data, size_t numBytes)
{
    std::vector<char> text(blockTextLength(numBytes) + 1, '\0');
    writeBlockText(data, numBytes, text.data());
    return juce::String(text.data());
}

bool decodeBlockText(const juce::String& text, size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const char* const begin = text.toRawUTF8();
    const char* const end = begin + text.getNumBytesAsUTF8();
    const char* dot = begin;
    while (dot < end && *dot != '.')
        ++dot;
    if (dot == end)
        return false;

    size_t count = 0;
    if (!readCount(begin, dot, maxBytes, count))
        return false;

    // Rounds up to whole characters: 1 byte needs 2, 3 bytes need 4, and 0 bytes need none.
    const size_t charsNeeded = (count * 8 + 5) / 6;
    std::vector<uint8_t> decoded(count);
    size_t charsSeen = 0;
    size_t written = 0;
    uint32_t bitBuffer = 0;
    int bitsInBuffer = 0;

    for (const char* p = dot + 1; p < end; ++p)
    {
        const int c = static_cast<unsigned char>(*p);
        if (c < firstDataChar || c > lastDataChar)
            continue;

        const int value = decodingTable[static_cast<size_t>(c - firstDataChar)];
        if (value == notInAlphabet || charsSeen == charsNeeded)
            return false;
        ++charsSeen;

        // New bits go in above those still waiting. For "1.A." the 'A' puts 1 in the low six bits,
        // the '.' adds zeros above, and of the 12 bits the low eight give the byte 1; the other
        // four are padding.
        bitBuffer |= static_cast<uint32_t>(value) << bitsInBuffer;
        bitsInBuffer += 6;
        if (bitsInBuffer >= 8)
        {
            // The last character may carry padding bits past the final byte.
            if (written < count)
                decoded[written++] = static_cast<uint8_t>(bitBuffer & 0xffu);
            bitBuffer >>= 8;
            bitsInBuffer -= 8;
        }
    }

    if (charsSeen != charsNeeded)
        return false;

    bytes = std::move(decoded);
    return true;
}
} // namespace ostravel
