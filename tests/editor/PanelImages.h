#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include <juce_graphics/juce_graphics.h>

namespace ostravel
{
// Images of the panel on a device's pixels, and their comparison pixel for pixel.
namespace PanelImages
{
inline constexpr int width = 1180;
inline constexpr int height = 842;

// The device pixels that `units` design units cover at `scale`, counting a partly covered one.
inline int devicePixels(int units, float scale)
{
    return static_cast<int>(std::ceil(static_cast<float>(units) * scale));
}

// The whole panel's device pixels at `scale`, drawn by `draw` in design units.
template <typename Draw>
juce::Image render(float scale, Draw&& draw)
{
    juce::Image image(juce::Image::ARGB, devicePixels(width, scale), devicePixels(height, scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    draw(g);
    return image;
}

struct Difference
{
    int pixels = 0;
    juce::Point<int> first{-1, -1};
};

// Where two images differ within their common whole pixels of the panel at `scale` (a panel of
// 842 units at 75 % ends in a half-covered row, whose coverage depends on how it was drawn).
inline Difference compare(const juce::Image& a, const juce::Image& b, float scale)
{
    const int w = std::min({a.getWidth(), b.getWidth(), static_cast<int>(std::floor(width * scale))});
    const int h = std::min({a.getHeight(), b.getHeight(), static_cast<int>(std::floor(height * scale))});
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    Difference difference;
    for (int y = 0; y < h; ++y)
    {
        if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y),
                        static_cast<size_t>(w * da.pixelStride)) == 0)
            continue;
        for (int x = 0; x < w; ++x)
            if (da.getPixelColour(x, y) != db.getPixelColour(x, y))
            {
                if (difference.pixels++ == 0)
                    difference.first = {x, y};
            }
    }
    return difference;
}

inline juce::String describe(const Difference& d)
{
    return juce::String(d.pixels) + " pixels differ, the first at " + d.first.toString();
}
} // namespace PanelImages
} // namespace ostravel
