/*
 * Moves edges to device pixels by scaling up, rounding and scaling back, so the results stay in
 * design units for the graphics context to scale again. At a scale of 1 each drawing call goes
 * straight to the matching Graphics function.
 */
#include "editor/PixelGrid.h"

#include <algorithm>
#include <cmath>

namespace ostravel
{
int PixelGrid::device(float v) const noexcept
{
    return juce::roundToInt(v * scale);
}

float PixelGrid::snapped(float v) const noexcept
{
    // At a scale of 1.25, 75 becomes 93.75, rounds to 94 and comes back as 75.2; 75.5 is returned
    // unchanged.
    return v == std::floor(v) ? static_cast<float>(device(v)) / scale : v;
}

bool PixelGrid::columnIsHidden(int x) const noexcept
{
    const auto left = static_cast<float>(x);
    return device(left + 1.0f) <= device(left);
}

void PixelGrid::fill(juce::Graphics& g, juce::Rectangle<int> area) const
{
    if (isUnscaled())
    {
        g.fillRect(area);
        return;
    }
    const auto r = area.toFloat();
    const float left = snapped(r.getX());
    const float top = snapped(r.getY());
    // The far edges are snapped themselves, not derived from a snapped width, so two areas that
    // share an edge still meet.
    g.fillRect(juce::Rectangle<float>(left, top, snapped(r.getRight()) - left, snapped(r.getBottom()) - top));
}

juce::Range<float> PixelGrid::band(int at) const noexcept
{
    const auto start = static_cast<float>(at);
    const int first = device(start);
    // At 1.5, unit 0 gets pixels 0 to 2 and unit 1 only 2 to 3; at 0.75, unit 2 would round to
    // nothing and is widened to one pixel.
    const int last = std::max(device(start + 1.0f), first + 1);
    return {static_cast<float>(first) / scale, static_cast<float>(last) / scale};
}

void PixelGrid::verticalLine(juce::Graphics& g, int x, float top, float bottom) const
{
    if (isUnscaled())
    {
        g.drawVerticalLine(x, top, bottom);
        return;
    }
    const auto columns = band(x);
    const auto rows = juce::Range<float>(snapped(top), snapped(bottom));
    if (!rows.isEmpty())
        g.fillRect(juce::Rectangle<float>(columns.getStart(), rows.getStart(), columns.getLength(),
                                          rows.getLength()));
}

void PixelGrid::horizontalLine(juce::Graphics& g, int y, float left, float right) const
{
    if (isUnscaled())
    {
        g.drawHorizontalLine(y, left, right);
        return;
    }
    const auto columns = juce::Range<float>(snapped(left), snapped(right));
    const auto rows = band(y);
    if (!columns.isEmpty())
        g.fillRect(juce::Rectangle<float>(columns.getStart(), rows.getStart(), columns.getLength(),
                                          rows.getLength()));
}
} // namespace ostravel
