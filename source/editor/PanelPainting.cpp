/*
 * Draws what lies behind and between the panel's widgets, and keeps no state between calls. The
 * three functions at the end are the way in: each takes one PixelGrid from the target and hands it
 * to the painters that draw bars and one-unit lines, while text and rounded shapes go straight to
 * the Graphics. Painters leave their colour and font set on the Graphics, so the next one has to
 * set its own before it draws.
 */
#include "editor/PanelPainting.h"

#include <algorithm>
#include <limits>

#include "editor/FittedText.h"
#include "editor/LcdText.h"
#include "editor/PanelPalette.h"
#include "editor/PixelGrid.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
namespace
{
using PanelPalette::colour;
namespace Geometry = PanelGeometry;

void drawLeft(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box)
{
    // Colour and font are the caller's; the last argument ends text too long for the box with an
    // ellipsis.
    g.drawText(text, box, juce::Justification::centredLeft, true);
}

void drawCaption(juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    // Replaces the caller's colour and font and does not put them back, so a painter that mixes
    // captions with shapes draws the shapes first, as paintSeparator does.
    g.setColour(colour(PanelPalette::lightText).withAlpha(0.7f));
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    drawLeft(g, text, {x, y, width, PanelLayout::captionHeight});
}

// A caption over a widget, starting where the widget starts.
void drawCaptionOver(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> widget, int width)
{
    // The master slider at y 102 gets its caption at y 102 - 19 = 83; being 17 high it ends at
    // 100, two units above the slider.
    const auto box = PanelLayout::captionOver(widget, width);
    drawCaption(g, text, box.getX(), box.getY(), box.getWidth());
}

// The static layer's elements.

void paintHeader(juce::Graphics& g, const PixelGrid& grid, int width)
{
    // Fills the whole clip, so it has to come before every other element.
    g.fillAll(colour(PanelPalette::background));

    g.setGradientFill(juce::ColourGradient(colour(PanelPalette::headerLeft), 0.0f, 0.0f,
                                           colour(PanelPalette::headerRight), static_cast<float>(width),
                                           static_cast<float>(Geometry::headerHeight), false));
    grid.fill(g, {0, 0, width, Geometry::headerHeight});

    // The faint line and the opaque bar both start at y 75, so the bar is drawn second to lie over
    // the line.
    g.setColour(colour(PanelPalette::accent).withAlpha(0.45f));
    grid.horizontalLine(g, 75, 26.0f, 1150.0f);
    g.setColour(colour(PanelPalette::accent));
    grid.fill(g, {28, 75, 96, 2});

    g.setFont(juce::Font(30.0f, juce::Font::bold));
    g.drawFittedText("Ostravel", 28, 9, 600, 40, juce::Justification::centredLeft, 1, 0.0f);

    g.setColour(colour(PanelPalette::lightText).withAlpha(0.75f));
    g.setFont(juce::Font(11.0f));
    // The counts in two digits, as the machine's own lettering writes them.
    const auto twoDigits = [](int count) { return juce::String(count).paddedLeft('0', 2); };
    drawLeft(g,
             "PERCUSSION SAMPLER  /  " + twoDigits(kBankCount) + " BANKS  /  " + twoDigits(kVoiceCount) +
                 " VOICES",
             {30, 50, 600, 17});
}

void paintScrews(juce::Graphics& g, const PixelGrid& grid)
{
    // Top left corners of the heads. For the screw at 12, 12 the slot is the row at y 15, from x
    // 13 to 18, in the middle of the 7-unit head.
    constexpr std::array<juce::Point<int>, 4> screws{{{12, 12}, {1164, 12}, {12, 827}, {1164, 827}}};
    for (const auto& screw : screws)
    {
        const auto x = static_cast<float>(screw.x);
        g.setColour(colour(PanelPalette::screwHead));
        g.fillEllipse(x, static_cast<float>(screw.y), 7.0f, 7.0f);
        g.setColour(colour(PanelPalette::screwSlot));
        grid.horizontalLine(g, screw.y + 3, x + 1.0f, x + 6.0f);
    }
}

void paintGlobalCaptions(juce::Graphics& g)
{
    namespace at = PanelLayout;
    drawCaptionOver(g, "MIX VOLUME / dB", at::masterSlider, 180);
    drawCaptionOver(g, "TEMPO / BPM", at::tempoSlider, 180);
    drawCaptionOver(g, "SAMPLE INPUT / dB", at::inputSlider, 180);
    drawCaptionOver(g, "DYNAMIC FILTER / Hz", at::cutoffSlider, 180);
    drawCaptionOver(g, "RESONANCE", at::resonanceSlider, 180);
    // The slider's own 110 units instead of 180: from x 1040 a width of 180 would reach 1220, past
    // the panel's design width of 1180.
    drawCaptionOver(g, "CAPTURE SPEED", at::speedSlider, at::speedSlider.getWidth());
}

void paintLcdGlass(juce::Graphics& g)
{
    g.setColour(colour(PanelPalette::lcdBezel));
    g.fillRoundedRectangle(26.0f, 93.0f, 358.0f, 103.0f, 5.0f);
    g.setColour(colour(PanelPalette::lcdGlass));
    g.fillRoundedRectangle(34.0f, 101.0f, 342.0f, 87.0f, 2.0f);
}

void paintWaveformPanel(juce::Graphics& g, const PixelGrid& grid)
{
    g.setColour(colour(PanelPalette::waveformPanel));
    g.fillRoundedRectangle(Geometry::waveView.toFloat(), 3.0f);
    // Part of the static layer, so a pad without a sample still shows its centre line;
    // paintWaveform draws nothing then.
    g.setColour(colour(PanelPalette::waveformCentre));
    grid.horizontalLine(g, Geometry::waveCentreLine, 32.0f, 1148.0f);
}

void paintZoneBars(juce::Graphics& g, const PixelGrid& grid)
{
    g.setColour(colour(PanelPalette::memoryBar));
    for (int zone = 0; zone < kZoneCount; ++zone)
        grid.fill(g, Geometry::zoneBar(zone));
}

void paintLowerCaptions(juce::Graphics& g)
{
    drawCaption(g, "PERFORMANCE / " + juce::String(kVoiceCount) + " OUTPUT VOICES", 30, 434, 350);
    drawCaption(g, "MEMORY / FOUR " + juce::String(kZoneSeconds, 1) + " SECOND ZONES", 840, 422, 320);
}

void paintSeparator(juce::Graphics& g, const PixelGrid& grid)
{
    g.setColour(colour(PanelPalette::separator));
    // The line stops at 944, short of the caption that starts at 957 and covers y 692 to 709, the
    // height at which the line runs.
    grid.horizontalLine(g, 699, 30.0f, 944.0f);
    drawCaptionOver(g, "SONG: ENTER SEGMENT NUMBERS", PanelLayout::songChainEditor, 205);
}

// The live layer's elements; each is drawn only where the clip lets it show.

void paintLcdText(juce::Graphics& g, const EditorSnapshot::Panel& panel)
{
    using Geometry::textArea;
    g.setColour(colour(PanelPalette::lcdText));
    if (g.clipRegionIntersects(textArea(Geometry::lcdTitleBox)))
    {
        // The same font goes to fittedText and to the Graphics; with two different ones the title
        // would be fitted for a width it is not drawn in.
        const juce::Font font(kLcdTypeface, 19.0f, juce::Font::bold);
        g.setFont(font);
        drawLeft(g,
                 fittedText(LcdText::titleLine(panel.slot, panel.name), font,
                            static_cast<float>(Geometry::lcdTitleBox.getWidth())),
                 Geometry::lcdTitleBox);
    }
    const juce::Font font(kLcdTypeface, 13.0f, juce::Font::plain);
    g.setFont(font);
    if (g.clipRegionIntersects(textArea(Geometry::lcdFormatBox)))
        drawLeft(g, LcdText::formatLine(panel.length), Geometry::lcdFormatBox);
    if (g.clipRegionIntersects(textArea(Geometry::lcdZoneBox)))
        drawLeft(g, LcdText::zoneLine(panel.slot, panel.zone), Geometry::lcdZoneBox);
    // Already fitted to its box, so it is drawn right-aligned without the ellipsis option. An
    // empty string draws nothing.
    const auto lastLineEnd =
        LcdText::lastLineEnd(panel.kitName, panel.songEntry, panel.songLength, panel.playingSegment);
    if (lastLineEnd.isNotEmpty() && g.clipRegionIntersects(textArea(Geometry::lcdKitNameBox)))
        g.drawText(fittedText(lastLineEnd, font, static_cast<float>(Geometry::lcdKitNameBox.getWidth())),
                   Geometry::lcdKitNameBox, juce::Justification::centredRight, false);
}

float waveY(int value)
{
    // Screen y grows downwards, hence the minus. A value of 0 lies on the centre line, 2048 a full
    // waveHalfHeight above it, -1024 half of that below it; nothing is clamped.
    return static_cast<float>(Geometry::waveCentreLine) -
           static_cast<float>(value) / 2048.0f * Geometry::waveHalfHeight;
}

void paintWaveform(juce::Graphics& g, const PixelGrid& grid, const EditorSnapshot::Panel& panel)
{
    // Without a sample the range marks and the loop bar are left out too, not only the wave.
    if (panel.length <= 0 || !g.clipRegionIntersects(Geometry::waveView))
        return;

    // Each column from its highest to its lowest sample. A column that covers no device pixel of
    // its own (below a device scale of 1) hands its reach on to the next one drawn.
    g.setColour(colour(PanelPalette::waveform));
    // Start values beyond any real position, so that the first min and max take the column's own.
    float top = std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::lowest();
    const int columns = static_cast<int>(std::min(panel.columnLowest.size(), panel.columnHighest.size()));
    for (int i = 0; i < columns; ++i)
    {
        const int x = Geometry::waveLeft + i;
        // The highest sample has the smallest y, so the top takes the minimum. If a hidden column
        // reaches up to 512 and the next only to 256, the line drawn at the next still goes up to
        // 512.
        top = std::min(top, waveY(panel.columnHighest[static_cast<size_t>(i)]));
        bottom = std::max(bottom, waveY(panel.columnLowest[static_cast<size_t>(i)]));
        // The last column is drawn even when hidden, since no later one could take over its reach.
        if (grid.columnIsHidden(x) && i + 1 < columns)
            continue;
        grid.verticalLine(g, x, top, bottom);
        // Without this reset a column would inherit the reach of those already drawn before it.
        top = std::numeric_limits<float>::max();
        bottom = std::numeric_limits<float>::lowest();
    }

    const auto marks = Geometry::rangeMarks(panel);
    const auto markTop = static_cast<float>(Geometry::markTop);
    g.setColour(colour(PanelPalette::accent));
    grid.verticalLine(g, marks.start, markTop, static_cast<float>(Geometry::markBottom));
    grid.verticalLine(g, marks.end, markTop, static_cast<float>(Geometry::markBottom));

    if (marks.looped)
    {
        g.setColour(colour(PanelPalette::accent).withAlpha(0.65f));
        grid.fill(g, {marks.barLeft, Geometry::loopBarTop, marks.barWidth, Geometry::loopBarHeight});
        g.setColour(colour(PanelPalette::loopMark));
        grid.verticalLine(g, marks.loopPoint, markTop, static_cast<float>(Geometry::loopBarTop));
    }
}

void paintZoneFills(juce::Graphics& g, const PixelGrid& grid, const EditorSnapshot::Panel& panel)
{
    g.setColour(colour(PanelPalette::accent).withAlpha(0.8f));
    for (int zone = 0; zone < kZoneCount; ++zone)
    {
        // Only the width changes, so the fill keeps the bar's left edge and grows to the right
        // with the zone's usage.
        const auto bar = Geometry::zoneBar(zone);
        if (g.clipRegionIntersects(bar))
            grid.fill(g, bar.withWidth(Geometry::zoneFillWidth(panel.zoneUsage[static_cast<size_t>(zone)])));
    }
}

void paintPlayingStep(juce::Graphics& g, const PixelGrid& grid, int currentStep, int barPage)
{
    const auto mark = Geometry::playingStepMark(currentStep, barPage);
    if (!mark.isEmpty())
    {
        g.setColour(colour(PanelPalette::accent));
        grid.fill(g, mark);
    }
}

void paintPadLights(juce::Graphics& g, const PixelGrid& grid, const PadLights& lit)
{
    // Only lit pads are drawn; a light goes out when the static layer is painted again over its
    // place.
    g.setColour(colour(PanelPalette::accent));
    for (int k = 0; k < kPadsPerBank; ++k)
        if (lit[static_cast<size_t>(k)])
            grid.fill(g, Geometry::padLight(k));
}

void paintMeter(juce::Graphics& g, const PixelGrid& grid, float peak)
{
    g.setColour(Geometry::meterIsOver(peak) ? juce::Colours::orangered : colour(PanelPalette::meter));
    grid.fill(g, Geometry::meterBar.withWidth(Geometry::meterFillWidth(peak)));
}

void paintStatus(juce::Graphics& g, const juce::String& text)
{
    if (!g.clipRegionIntersects(Geometry::textArea(Geometry::statusBox)))
        return;
    g.setColour(colour(PanelPalette::lightText).withAlpha(0.8f));
    g.setFont(juce::Font(12.0f));
    drawLeft(g, text, Geometry::statusBox);
}
} // namespace

void paintPanelBackground(juce::Graphics& g, int width)
{
    const auto grid = PixelGrid::of(g);
    paintHeader(g, grid, width);
    paintScrews(g, grid);
    paintGlobalCaptions(g);
    paintLcdGlass(g);
    paintWaveformPanel(g, grid);
    paintZoneBars(g, grid);
    paintLowerCaptions(g);
    paintSeparator(g, grid);
}

void paintPanelContent(juce::Graphics& g, const PanelView& view)
{
    // The live elements clear nothing beneath them, so the static layer must be in place before
    // this runs, or old text and fills would mix with the new.
    const auto grid = PixelGrid::of(g);
    const auto& panel = view.panel;
    paintLcdText(g, panel);
    paintWaveform(g, grid, panel);
    paintZoneFills(g, grid, panel);
    paintPlayingStep(g, grid, panel.currentStep, view.barPage);
    paintPadLights(g, grid, view.padsLit);
    paintMeter(g, grid, panel.mixPeak);
    paintStatus(g, panel.statusText);
}

void paintPanel(juce::Graphics& g, const PanelView& view, int width)
{
    // Runs the same painters as the two layers, with the LCD text, waveform and zone fills right
    // after the static parts they lie on. An element added to either layer has to be added here
    // too, or the two ways of painting no longer agree.
    const auto grid = PixelGrid::of(g);
    const auto& panel = view.panel;
    paintHeader(g, grid, width);
    paintScrews(g, grid);
    paintGlobalCaptions(g);
    paintLcdGlass(g);
    paintLcdText(g, panel);
    paintWaveformPanel(g, grid);
    paintWaveform(g, grid, panel);
    paintZoneBars(g, grid);
    paintZoneFills(g, grid, panel);
    paintLowerCaptions(g);
    paintSeparator(g, grid);
    paintPlayingStep(g, grid, panel.currentStep, view.barPage);
    paintPadLights(g, grid, view.padsLit);
    paintMeter(g, grid, panel.mixPeak);
    paintStatus(g, panel.statusText);
}
} // namespace ostravel
