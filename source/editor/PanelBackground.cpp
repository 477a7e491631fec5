#include "editor/PanelBackground.h"

#include <cmath>

#include "editor/PanelPainting.h"

namespace ostravel
{
void PanelBackground::draw(juce::Graphics& g, int width, int height)
{
    const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!image.isValid() || deviceScale != scale || width != madeForWidth)
    {
        const auto pixels = [deviceScale](int units)
        { return std::max(1, static_cast<int>(std::ceil(static_cast<float>(units) * deviceScale))); };
        image = juce::Image(juce::Image::ARGB, pixels(width), pixels(height), true);
        juce::Graphics imageGraphics(image);
        imageGraphics.addTransform(juce::AffineTransform::scale(deviceScale));
        paintPanelBackground(imageGraphics, width);
        scale = deviceScale;
        madeForWidth = width;
    }

    // The image's pixels are the device's: drawn back through the inverse of the scale, the
    // framework copies them without resampling.
    const juce::Graphics::ScopedSaveState state(g);
    g.setColour(juce::Colours::black);
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / deviceScale));
}
} // namespace ostravel
