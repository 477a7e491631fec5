/*
 * Gives the editor's standard widgets the panel's colours and draws its buttons and linear
 * sliders. The constructor sets the colours that widgets look up by id, while the two draw methods
 * paint shapes directly, back to front, so that later fills cover earlier ones. Buttons take their
 * face from the toggle state and the colour passed in; sliders branch on their style.
 */
#include "editor/PanelPalette.h"
#include "editor/QuarnelEditor.h"

namespace ostravel
{
using PanelPalette::colour;

QuarnelEditor::PanelLook::PanelLook()
{
    setColour(juce::TextButton::buttonColourId, colour(PanelPalette::buttonFace));
    setColour(juce::TextButton::buttonOnColourId, colour(PanelPalette::accent));
    setColour(juce::TextButton::textColourOffId, colour(PanelPalette::lightText));
    // A lit button has the accent as its face, so its text switches from light to the background
    // colour.
    setColour(juce::TextButton::textColourOnId, colour(PanelPalette::background));
    setColour(juce::ToggleButton::textColourId, colour(PanelPalette::lightText));
    setColour(juce::ToggleButton::tickColourId, colour(PanelPalette::accent));
    setColour(juce::Label::textColourId, colour(PanelPalette::lightText));
    setColour(juce::Slider::textBoxTextColourId, colour(PanelPalette::lightText));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::ComboBox::backgroundColourId, colour(PanelPalette::comboBackground));
    setColour(juce::ComboBox::outlineColourId, colour(PanelPalette::comboOutline));
    setColour(juce::ComboBox::textColourId, colour(PanelPalette::lightText));
    setColour(juce::PopupMenu::backgroundColourId, colour(PanelPalette::comboBackground));
    setColour(juce::TextEditor::backgroundColourId, colour(PanelPalette::textEditorBackground));
    setColour(juce::TextEditor::textColourId, colour(PanelPalette::lightText));
}

void QuarnelEditor::PanelLook::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour,
                                                    bool shouldDrawButtonAsHighlighted,
                                                    bool shouldDrawButtonAsDown)
{
    // The half-unit inset keeps the one-unit outline, which is centred on this edge, inside the
    // button's bounds.
    const auto r = button.getLocalBounds().toFloat().reduced(0.5f);

    // The shadow goes first, two units lower, so the face leaves just its bottom edge showing.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRoundedRectangle(r.translated(0.0f, 2.0f), 3.0f);

    // A toggled button ignores the colour passed in and shows the accent.
    const auto base = button.getToggleState() ? colour(PanelPalette::accent) : backgroundColour;
    // Hovering lightens the top of the gradient from 0.08 to 0.22; pressing darkens its bottom
    // from 0.2 to 0.45.
    g.setGradientFill(juce::ColourGradient(base.brighter(shouldDrawButtonAsHighlighted ? 0.22f : 0.08f), 0.0f,
                                           r.getY(), base.darker(shouldDrawButtonAsDown ? 0.45f : 0.2f), 0.0f,
                                           r.getBottom(), false));
    g.fillRoundedRectangle(r, 3.0f);

    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.drawRoundedRectangle(r, 3.0f, 1.0f);
}

// sliderPos is a coordinate, not a value: the cap's y for a vertical slider, the knob's x
// otherwise.
void QuarnelEditor::PanelLook::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float /*minSliderPos*/,
                                                float /*maxSliderPos*/, juce::Slider::SliderStyle style,
                                                juce::Slider& /*slider*/)
{
    if (style == juce::Slider::LinearVertical)
    {
        const auto cx = static_cast<float>(x + width / 2);
        g.setColour(colour(PanelPalette::faderSlot));
        g.fillRoundedRectangle(cx - 4.0f, static_cast<float>(y), 8.0f, static_cast<float>(height), 3.0f);

        g.setColour(colour(PanelPalette::faderTicks));
        // Nine ticks mark the eighths of the travel, both ends included: for y 10 and height 160
        // they fall at 10, 30 and so on to 170. The gap of 10 either side of the centre keeps them
        // clear of the slot.
        for (int k = 0; k <= 8; ++k)
        {
            const int ty = juce::roundToInt(static_cast<float>(y) + static_cast<float>(k * height) / 8.0f);
            g.drawHorizontalLine(ty, cx - 22.0f, cx - 10.0f);
            g.drawHorizontalLine(ty, cx + 10.0f, cx + 22.0f);
        }

        // The rim spans sliderPos - 10 to + 12 and the face - 12 to + 8, so the rim shows 4 units
        // below the face and 2 at either side, which makes the cap look raised.
        g.setColour(colour(PanelPalette::capRim));
        g.fillRoundedRectangle(cx - 22.0f, sliderPos - 10.0f, 44.0f, 22.0f, 2.0f);
        g.setColour(colour(PanelPalette::capFace));
        g.fillRoundedRectangle(cx - 20.0f, sliderPos - 12.0f, 40.0f, 20.0f, 2.0f);
        g.setColour(colour(PanelPalette::capLine));
        // Centred on the face, whose middle lies 2 units above sliderPos.
        g.fillRect(juce::Rectangle<float>(cx - 17.0f, sliderPos - 3.0f, 34.0f, 2.0f));
        return;
    }

    // Any style other than LinearVertical is drawn as a horizontal track.
    const auto cy = static_cast<float>(y + height / 2);
    g.setColour(colour(PanelPalette::sliderTrack));
    g.fillRoundedRectangle(static_cast<float>(x), cy - 3.0f, static_cast<float>(width), 6.0f, 3.0f);
    g.setColour(colour(PanelPalette::accent));
    // Drawn after the track so that the knob, 10 units across and centred on sliderPos, lies on
    // top of it.
    g.fillEllipse(sliderPos - 5.0f, cy - 5.0f, 10.0f, 10.0f);
}
} // namespace ostravel
