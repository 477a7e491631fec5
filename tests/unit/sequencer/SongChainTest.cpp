#include <gtest/gtest.h>

#include "sequencer/SongChain.h"
#include "support/StandaloneInstrument.h"

namespace ostravel
{

TEST(SongChain, ParsesTheTableOfTexts)
{
    juce::String seventyNumbers;
    std::vector<int> firstSixtyFour;
    for (int i = 0; i < 70; ++i)
    {
        seventyNumbers << (i % 100) << " ";
        if (i < 64)
            firstSixtyFour.push_back(i % 100);
    }

    struct Case
    {
        juce::String text;
        std::vector<int> chain;
    };
    const Case cases[] = {
        {"1, 2;3 4", {1, 2, 3, 4}},
        {"1,,2", {1, 2}},
        {"-1, 5, 2.5, abc, 120", {5, 99}},
        {"", {0}},
        {"x", {0}},
        {"007", {7}},
        {"1\n2", {0}},                     // a line break is not a separator: the one token is not all digits
        {"1\t2, 3", {3}},                  // nor is a tab
        {" ;, 42 ,; ", {42}},              // runs of separators only give empty tokens
        {"99999999999999999999999", {99}}, // far beyond int range still clamps to 99
        {"0100", {99}},
        {"+3, 4", {4}},
        {"5, 5, 5", {5, 5, 5}},                                  // entries may repeat
        {juce::String(juce::CharPointer_UTF8("\xd9\xa3")), {0}}, // an Arabic-Indic three is no digit here
        {seventyNumbers, firstSixtyFour},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongChain::parse(c.text), c.chain) << c.text;
}

TEST(SongChain, StopsReadingAfterSixtyFourEntries)
{
    juce::String text;
    for (int i = 0; i < 64; ++i)
        text << "1,";
    text << "2, 3";
    const auto chain = SongChain::parse(text);
    ASSERT_EQ(chain.size(), 64u);
    EXPECT_EQ(chain.back(), 1);
}

TEST(SongChain, CanonicalTextJoinsWithCommaAndBlank)
{
    EXPECT_EQ(SongChain::format({1, 2, 3, 4}), "1, 2, 3, 4");
    EXPECT_EQ(SongChain::format({0}), "0");
    EXPECT_EQ(SongChain::format({0, 1, 1, 2}), "0, 1, 1, 2");
    EXPECT_EQ(SongChain::format(SongChain::parse(" 7;;99 , 0")), "7, 99, 0");
}

// That a new chain starts over at its first entry, however far the clock had come in the old
// one, is heard in SequencerOperations.ReplacingTheChainWhileRunningRestartsItAtTheFirstEntry.
TEST(SongChain, TheInstrumentReplacesTheChainAsTyped)
{
    StandaloneInstrument s;
    EXPECT_EQ(s->sequences().songChainText(), "0");

    s->sequences().parseSongChain("1, 2;3 4");
    EXPECT_EQ(s->sequences().copySongChain(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s->sequences().songChainText(), "1, 2, 3, 4");

    s->sequences().parseSongChain("nothing valid here");
    EXPECT_EQ(s->sequences().copySongChain(), std::vector<int>{0});
    EXPECT_EQ(s->sequences().songChainText(), "0");
}
} // namespace ostravel
