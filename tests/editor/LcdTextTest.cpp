/*
 * Pins the exact text of the LCD's three lines, which are built from plain numbers and a name.
 */
#include <gtest/gtest.h>

#include "editor/LcdText.h"

namespace ostravel
{

TEST(LcdText, TitleLineShowsBankPadAndTheFirst22Characters)
{
    EXPECT_EQ(LcdText::titleLine(0, "Low Kick"), "A1 Low Kick");
    // Slot 31 is 3 * 8 + 7, so the fourth bank's eighth pad.
    EXPECT_EQ(LcdText::titleLine(31, "EMPTY"), "D8 EMPTY");
    EXPECT_EQ(LcdText::titleLine(10, "abcdefghijklmnopqrstuvwxyz0123"), "B3 abcdefghijklmnopqrstuv");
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
    // Zones count from 0, so -1 shows as 0; the note is 36 + slot.
    EXPECT_EQ(LcdText::zoneLine(20, -1), "ZONE 0 / 4   MIDI 56");
    EXPECT_EQ(LcdText::zoneLine(31, 3), "ZONE 4 / 4   MIDI 67");
}
} // namespace ostravel
