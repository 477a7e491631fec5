#include <gtest/gtest.h>

#include "editor/FittedText.h"
#include "editor/LcdText.h"
#include "editor/PanelPainting.h"

namespace ostravel
{

TEST(LcdText, TitleLineShowsBankPadAndTheName)
{
    EXPECT_EQ(LcdText::titleLine(0, "Low Kick"), "A1 Low Kick");
    EXPECT_EQ(LcdText::titleLine(31, "EMPTY"), "D8 EMPTY");
    EXPECT_EQ(LcdText::titleLine(10, "abcdefghijklmnopqrstuvwxyz0123"), "B3 abcdefghijklmnopqrstuvwxyz0123");
}

// A text wider than its room ends in "...": as much of its start as fits with the dots, never
// more; one that fits stays whole. In the display's own faces and the widths of its boxes.
TEST(FittedText, ATextTooWideEndsInDotsAndFits)
{
    const juce::Font title(kLcdTypeface, 19.0f, juce::Font::bold);
    const juce::Font plain(kLcdTypeface, 13.0f, juce::Font::plain);
    const juce::Font label(12.0f);
    struct Case
    {
        juce::String text;
        juce::Font font;
        float width;
        bool cut;
    };
    const std::vector<Case> cases{
        {"A1 Low Kick", title, 318.0f, false},
        {"B3 Pearl Side Stick With A Long Tail", title, 318.0f, true},
        {"Pearl Side Stick", label, 40.0f, true},
        {"Pearl Side Stick", label, 122.0f, false},
        {"The Roland TR-808 Emulation Kit", plain, 162.0f, true},
        {"GMRockKit", plain, 162.0f, false},
    };
    for (const auto& c : cases)
    {
        const auto shown = fittedText(c.text, c.font, c.width);
        EXPECT_LE(c.font.getStringWidthFloat(shown), c.width) << c.text;
        if (!c.cut)
        {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        ASSERT_TRUE(shown.endsWith("...")) << shown;
        const auto kept = shown.dropLastCharacters(3);
        EXPECT_TRUE(c.text.startsWith(kept)) << shown;
        // One character more would not fit.
        const auto longer = c.text.substring(0, kept.length() + 1).trimEnd() + "...";
        if (longer.length() > shown.length())
        {
            EXPECT_GT(c.font.getStringWidthFloat(longer), c.width) << shown;
        }
    }
    EXPECT_EQ(fittedText("Snare", label, 1.0f), "...");
}

TEST(LcdText, FormatLineShowsTheLengthWithThreeDecimals)
{
    EXPECT_EQ(LcdText::formatLine(15624), "12 BIT  26.04 kHz   0.600 s");
    EXPECT_EQ(LcdText::formatLine(0), "12 BIT  26.04 kHz   0.000 s");
    EXPECT_EQ(LcdText::formatLine(65100), "12 BIT  26.04 kHz   2.500 s");
    EXPECT_EQ(LcdText::formatLine(13), "12 BIT  26.04 kHz   0.000 s");
    // 26066 / 26040 is 1.000998, which shows rounding; cutting off would give 1.000.
    EXPECT_EQ(LcdText::formatLine(26040 + 26), "12 BIT  26.04 kHz   1.001 s");
}

TEST(LcdText, ZoneLineShowsZoneAndMidiNote)
{
    EXPECT_EQ(LcdText::zoneLine(9, 1), "ZONE 2 / 4   MIDI 45");
    EXPECT_EQ(LcdText::zoneLine(20, -1), "ZONE 0 / 4   MIDI 56");
    EXPECT_EQ(LcdText::zoneLine(31, 3), "ZONE 4 / 4   MIDI 67");
}

TEST(LcdText, SongLineNamesTheEntryOfTheChainAndItsSegment)
{
    EXPECT_EQ(LcdText::songLine(2, 8, 2), "SONG 3/8  SEG 02");
    EXPECT_EQ(LcdText::songLine(0, 1, 0), "SONG 1/1  SEG 00");
    EXPECT_EQ(LcdText::songLine(63, 64, 99), "SONG 64/64  SEG 99");
    EXPECT_EQ(LcdText::songLine(-1, 8, 2), "") << "no song playing";

    // It takes the kit name's place at the end of the last line while the song plays.
    EXPECT_EQ(LcdText::lastLineEnd("GMRockKit", 2, 8, 2), "SONG 3/8  SEG 02");
    EXPECT_EQ(LcdText::lastLineEnd("GMRockKit", -1, 8, 2), "GMRockKit");
}
} // namespace ostravel
