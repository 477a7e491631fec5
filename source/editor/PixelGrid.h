#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostravel
{
// The device's pixels under the panel's design units. At a device scale of exactly 1 the panel's
// rectangles and one-unit lines are drawn as they are. At any other scale (the user's zoom times
// the host's and the display's scale) every edge that lies on a whole design unit, and so on a
// pixel boundary at 1, is moved to the nearest device pixel boundary: a line stays at least one
// device pixel wide and neighbouring columns meet without a gap or a half-covered pixel between
// them. Edges between whole units (the ends of a waveform column) stay where they are and are
// drawn with partial coverage, as at 1. Assumes the design origin lies on a device pixel, as it
// does for a window's content.
class PixelGrid
{
public:
    explicit PixelGrid(float deviceScale) noexcept
        : scale(deviceScale)
    {
    }

    // The grid of whatever `g` draws onto.
    static PixelGrid of(const juce::Graphics& g)
    {
        return PixelGrid(g.getInternalContext().getPhysicalPixelScaleFactor());
    }

    bool isUnscaled() const noexcept { return scale == 1.0f; }

    void fill(juce::Graphics& g, juce::Rectangle<int> area) const;
    // A one-unit-wide column from `top` to `bottom`, as Graphics::drawVerticalLine.
    void verticalLine(juce::Graphics& g, int x, float top, float bottom) const;
    // A one-unit-high row from `left` to `right`, as Graphics::drawHorizontalLine.
    void horizontalLine(juce::Graphics& g, int y, float left, float right) const;

    // Whether column x (one unit wide) covers no device pixel of its own: at scales below 1 some
    // columns share a pixel with their neighbour.
    bool columnIsHidden(int x) const noexcept;

private:
    // The device pixel boundary nearest to design coordinate v.
    int device(float v) const noexcept;
    // v where it lies on a whole unit moved to the nearest device pixel boundary, else as it is.
    float snapped(float v) const noexcept;
    // The one-unit band from whole unit `at`, on whole device pixels and at least one wide.
    juce::Range<float> band(int at) const noexcept;

    float scale;
};
} // namespace ostravel
