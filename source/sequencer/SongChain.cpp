#include "sequencer/SongChain.h"

namespace ostravel
{
namespace SongChain
{
namespace
{
bool isSeparator(juce::juce_wchar c) noexcept
{
    return c == ',' || c == ' ' || c == ';';
}

bool isDigit(juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// Appends the token [begin, end) to the chain when it is a plain decimal number. The value
// saturates while it is read, so a run of a hundred digits still becomes 99 rather than
// overflowing into some other segment.
void appendIfNumber(juce::String::CharPointerType begin, juce::String::CharPointerType end,
                    std::vector<int>& chain)
{
    if (begin == end)
        return;

    int value = 0;
    for (auto c = begin; c != end; ++c)
    {
        if (!isDigit(*c))
            return;
        value = juce::jmin(value * 10 + static_cast<int>(*c - '0'), kHighestSegment + 1);
    }
    chain.push_back(juce::jmin(value, kHighestSegment));
}
} // namespace

std::vector<int> parse(const juce::String& text)
{
    std::vector<int> chain;
    chain.reserve(maxEntries);

    auto tokenStart = text.getCharPointer();
    for (auto c = tokenStart;; ++c)
    {
        const auto ch = *c;
        if (ch != 0 && !isSeparator(ch))
            continue;

        appendIfNumber(tokenStart, c, chain);
        if (ch == 0 || chain.size() == static_cast<size_t>(maxEntries))
            break;
        tokenStart = c + 1;
    }

    if (chain.empty())
        chain.push_back(0);
    return chain;
}

juce::String format(const std::vector<int>& chain)
{
    juce::String text;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        if (i > 0)
            text << ", ";
        text << chain[i];
    }
    return text;
}
} // namespace SongChain
} // namespace ostravel
