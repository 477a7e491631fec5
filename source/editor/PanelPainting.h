#pragma once

#include <juce_graphics/juce_graphics.h>

#include "processor/EditorSnapshot.h"

namespace ostravel
{
// The step grid: one bar of 16 buttons; the playing-step mark sits just above its button.
namespace StepGrid
{
inline constexpr int left = 30;
inline constexpr int pitch = 70;
inline constexpr int buttonWidth = 62;
} // namespace StepGrid

// The status line along the bottom and the MIDI handle at its right end; the text stops short
// of the handle.
namespace StatusRow
{
inline constexpr int left = 30;
inline constexpr int top = 804;
inline constexpr int right = 1150;
inline constexpr int height = 21;
inline constexpr int handleWidth = 54;
inline constexpr int handleLeft = right - handleWidth;
inline constexpr int textWidth = handleLeft - 6 - left;
} // namespace StatusRow

// The monospaced face of the LCD lines, from the fonts-dejavu-core package.
inline constexpr const char* kLcdTypeface = "DejaVu Sans Mono";

// Everything of the panel that is not a widget, drawn from a snapshot only: header, screws,
// captions, the LCD, the waveform with its play range, the memory zones, the separator, the
// playing-step mark, the meter and the status line. `barPage` is the step grid's page (1..4);
// `width` the window's width.
void paintPanel(juce::Graphics& g, const EditorSnapshot::Panel& panel, int barPage, int width);
} // namespace ostravel
