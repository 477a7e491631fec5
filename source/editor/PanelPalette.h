/*
 * Holds the panel's fixed colours as plain 32-bit numbers, which can be compile-time constants,
 * and turns them into juce::Colour on use. All of them are opaque; a painter that wants a
 * translucent shade applies withAlpha to the result of colour().
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostravel
{
// The panel's colours (ARGB). The widget colours go into PanelLook's colour table; the rest is
// painted by the editor.
namespace PanelPalette
{
inline constexpr juce::uint32 background = 0xff0e1627; // also the text of a lit button
inline constexpr juce::uint32 headerLeft = 0xff24304a;
inline constexpr juce::uint32 headerRight = 0xff141e32;
// Shared by the header's rule, the range marks, the loop bar, the zone fills and the playing-step
// mark, so a change here shows in all of them.
inline constexpr juce::uint32 accent = 0xff98f2ca;
inline constexpr juce::uint32 lightText = 0xffdce9ef;
inline constexpr juce::uint32 screwHead = 0xff879091;
inline constexpr juce::uint32 screwSlot = 0xff233342;
inline constexpr juce::uint32 lcdBezel = 0xff0d1920;
inline constexpr juce::uint32 lcdGlass = 0xffa1d9c3;
inline constexpr juce::uint32 lcdText = 0xff1d3529;
inline constexpr juce::uint32 waveformPanel = 0xff0e202b;
inline constexpr juce::uint32 waveformCentre = 0xff678c91;
inline constexpr juce::uint32 waveform = 0xffa7c3ac;
inline constexpr juce::uint32 loopMark = 0xff81b4df;
inline constexpr juce::uint32 memoryBar = 0xff0b1c28;
inline constexpr juce::uint32 separator = 0xff8c9a9d;
inline constexpr juce::uint32 meter = 0xff81b59a;
inline constexpr juce::uint32 buttonFace = 0xff26354a;
inline constexpr juce::uint32 comboBackground = 0xff263a4c;
inline constexpr juce::uint32 comboOutline = 0xff5c6a73;
inline constexpr juce::uint32 textEditorBackground = 0xff182a38;
inline constexpr juce::uint32 faderSlot = 0xff101c26;
inline constexpr juce::uint32 faderTicks = 0xff7d8a92;
inline constexpr juce::uint32 capRim = 0xff101921;
inline constexpr juce::uint32 capFace = 0xffb0b4b0;
inline constexpr juce::uint32 capLine = 0xff303b40;
inline constexpr juce::uint32 sliderTrack = 0xff142532;

// The top byte is the alpha, then come red, green and blue: accent, 0xff98f2ca, has red 0x98,
// green 0xf2 and blue 0xca.
inline juce::Colour colour(juce::uint32 argb)
{
    return juce::Colour(argb);
}
} // namespace PanelPalette
} // namespace ostravel
