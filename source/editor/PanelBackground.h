#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostravel
{
// The panel's static layer (paintPanelBackground) kept as an image at the device's resolution,
// so that a paint copies its pixels instead of drawing the header, the captions and the empty
// views again. The image is made at the first paint and again only when the device scale
// changes (the user's zoom, the host's or the display's scale) or the width does. Owned by the
// editor and used on the message thread only.
class PanelBackground
{
public:
    // Copies the layer into `g`, within g's clip, each of its pixels onto a device pixel.
    void draw(juce::Graphics& g, int width, int height);

    // Drops the image; the next draw makes it again.
    void clear() noexcept { image = {}; }

private:
    juce::Image image;
    float scale = 0.0f;
    int madeForWidth = 0;
};
} // namespace ostravel
