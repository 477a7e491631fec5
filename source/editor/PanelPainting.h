#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/PanelGeometry.h"
#include "editor/PanelView.h"

namespace ostravel
{
// The monospaced face of the LCD lines, from the fonts-dejavu-core package.
inline constexpr const char* kLcdTypeface = "DejaVu Sans Mono";

// Everything of the panel that is not a widget, in two layers that never overlap: the static
// layer (header, screws, captions, the LCD's glass, the empty waveform and memory views, the
// separator), which depends only on the window's width and the device scale, and the live layer
// over it (LCD text, waveform with its play range, memory fills, playing-step mark, pad lights,
// meter,
// status line), drawn from a view only. Both draw on the device's pixels (PixelGrid); the live
// layer skips the elements that lie outside the clip.
void paintPanelBackground(juce::Graphics& g, int width);
void paintPanelContent(juce::Graphics& g, const PanelView& view);

// The whole panel in one pass, element after element in the order the panel is laid down (the
// live elements between the static ones): what the two layers drawn one over the other equal.
void paintPanel(juce::Graphics& g, const PanelView& view, int width);
} // namespace ostravel
