/*
 * Checks the text form of a block of bytes: a decimal byte count, a dot, then the bytes in groups
 * of six bits. The encoder is compared with JUCE's own base64 text, the decoder with what the
 * encoder was given and with texts whose count and data disagree. The decoder also takes a limit
 * that the count must not exceed.
 */
#include <gtest/gtest.h>

#include "persistence/BlockText.h"

namespace ostravel
{

namespace
{
// Byte i is i * 37 + 11 cut to eight bits: 11, 48, 85 and so on. As 37 is odd, 256 bytes in a row
// hold 256 different values.
std::vector<uint8_t> pattern(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 37 + 11) & 0xff);
    return bytes;
}
} // namespace

TEST(BlockText, WritesTheFrameworkTextForm)
{
    EXPECT_EQ(encodeBlockText(nullptr, 0), "0.");
    // One byte 0x01: the six lowest bits first, so the groups are 1 and 0 ("A", ".").
    const uint8_t one = 1;
    EXPECT_EQ(encodeBlockText(&one, 1), "1.A.");

    for (size_t count : {1u, 2u, 3u, 5u, 2048u, 130200u})
    {
        const auto bytes = pattern(count);
        const auto text = encodeBlockText(bytes.data(), bytes.size());
        EXPECT_EQ(text, juce::MemoryBlock(bytes.data(), bytes.size()).toBase64Encoding());
        // Digits, dot, then the bits rounded up to groups of six: 5 bytes are 40 bits, (40 + 5) /
        // 6 = 7 groups, 1 + 1 + 7 = 9 characters.
        EXPECT_EQ(text.length(), juce::String(count).length() + 1 + static_cast<int>((count * 8 + 5) / 6));
    }
}

TEST(BlockText, ReadsBackWhatItWrites)
{
    // The largest count equals the limit passed below, so a count at the limit must pass.
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 7u, 2048u, 130200u})
    {
        const auto bytes = pattern(count);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(decodeBlockText(encodeBlockText(bytes.data(), bytes.size()), 130200, decoded)) << count;
        EXPECT_EQ(decoded, bytes) << count;
    }
}

TEST(BlockText, SkipsBlanksAndLineBreaksLikeTheFramework)
{
    const auto bytes = pattern(10);
    const auto text = encodeBlockText(bytes.data(), bytes.size());
    const auto spaced = " " + text.substring(0, 5) + "\n  \t" + text.substring(5) + "\r\n";

    std::vector<uint8_t> decoded;
    ASSERT_TRUE(decodeBlockText(spaced, 100, decoded));
    EXPECT_EQ(decoded, bytes);

    juce::MemoryBlock framework;
    ASSERT_TRUE(framework.fromBase64Encoding(spaced));
    EXPECT_EQ(juce::MemoryBlock(decoded.data(), decoded.size()), framework);
}

TEST(BlockText, RefusesTextsThatLie)
{
    const auto bytes = pattern(6);
    const auto good = encodeBlockText(bytes.data(), bytes.size()); // "6." + 8 characters

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // With the limit of 100 below, 101 bytes have the 135 characters they need, so that text is
    // wrong in its count alone. 4294967296 is 2^32, which would turn into 0 in 32 bits.
    const Case cases[] = {
        {"no dot", "12ABCD"},
        {"empty", ""},
        {"no count", good.fromFirstOccurrenceOf(".", true, false)},
        {"negative count", "-6." + good.fromFirstOccurrenceOf(".", false, false)},
        {"count with letters", "6x." + good.fromFirstOccurrenceOf(".", false, false)},
        {"count above the limit", "101." + juce::String::repeatedString("A", 135)},
        {"count claiming gigabytes", "4294967296." + good.fromFirstOccurrenceOf(".", false, false)},
        {"count far beyond 64 bits", juce::String::repeatedString("9", 40) + ".AAAA"},
        {"fewer characters than the count needs", good.dropLastCharacters(1)},
        {"more characters than the count needs", good + "A"},
        {"count larger than the data", "60." + good.fromFirstOccurrenceOf(".", false, false)},
        {"character outside the alphabet", good.replaceSection(3, 1, "/")},
        {"underscore inside the data", good.replaceSection(4, 1, "_")},
    };

    for (const auto& c : cases)
    {
        // Filled beforehand, so that an empty vector afterwards shows that a refusal clears it.
        std::vector<uint8_t> decoded{1, 2, 3};
        EXPECT_FALSE(decodeBlockText(c.text, 100, decoded)) << c.what;
        EXPECT_TRUE(decoded.empty()) << c.what;
    }
}
} // namespace ostravel
