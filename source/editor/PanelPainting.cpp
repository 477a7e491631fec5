#include "editor/PanelPainting.h"

#include <algorithm>

#include "editor/LcdText.h"
#include "editor/PanelPalette.h"
#include "memory/MemoryLayout.h"
#include "sequencer/Segment.h"

namespace ostravel
{
namespace
{
using PanelPalette::colour;

constexpr int kHeaderHeight = 76;
constexpr float kWaveCentre = 295.0f;
constexpr float kWaveHalfHeight = 35.0f;
constexpr int kWaveLeft = 31; // the first waveform column

void drawLeft(juce::Graphics& g, const juce::String& text, int x, int y, int width, int height)
{
    g.drawText(text, x, y, width, height, juce::Justification::centredLeft, true);
}

void drawCaption(juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    g.setColour(colour(PanelPalette::lightText).withAlpha(0.7f));
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    drawLeft(g, text, x, y, width, 17);
}

void paintHeader(juce::Graphics& g, int width)
{
    g.fillAll(colour(PanelPalette::background));

    g.setGradientFill(juce::ColourGradient(colour(PanelPalette::headerLeft), 0.0f, 0.0f,
                                           colour(PanelPalette::headerRight), static_cast<float>(width),
                                           static_cast<float>(kHeaderHeight), false));
    g.fillRect(0, 0, width, kHeaderHeight);

    g.setColour(colour(PanelPalette::accent).withAlpha(0.45f));
    g.drawHorizontalLine(75, 26.0f, 1150.0f);
    g.setColour(colour(PanelPalette::accent));
    g.fillRect(28, 75, 96, 2);

    g.setFont(juce::Font(30.0f, juce::Font::bold));
    g.drawFittedText("Ostravel", 28, 9, 600, 40, juce::Justification::centredLeft, 1, 0.0f);

    g.setColour(colour(PanelPalette::lightText).withAlpha(0.75f));
    g.setFont(juce::Font(11.0f));
    drawLeft(g, "PERCUSSION SAMPLER  /  04 BANKS  /  08 VOICES", 30, 50, 600, 17);
}

void paintScrews(juce::Graphics& g)
{
    constexpr std::array<juce::Point<int>, 4> screws{{{12, 12}, {1164, 12}, {12, 827}, {1164, 827}}};
    for (const auto& screw : screws)
    {
        const auto x = static_cast<float>(screw.x);
        g.setColour(colour(PanelPalette::screwHead));
        g.fillEllipse(x, static_cast<float>(screw.y), 7.0f, 7.0f);
        g.setColour(colour(PanelPalette::screwSlot));
        g.drawHorizontalLine(screw.y + 3, x + 1.0f, x + 6.0f);
    }
}

void paintGlobalCaptions(juce::Graphics& g)
{
    drawCaption(g, "MIX VOLUME / dB", 427, 83, 180);
    drawCaption(g, "TEMPO / BPM", 427, 132, 180);
    drawCaption(g, "SAMPLE INPUT / dB", 666, 83, 180);
    drawCaption(g, "DYNAMIC FILTER / Hz", 666, 132, 180);
    drawCaption(g, "RESONANCE", 907, 83, 180);
    drawCaption(g, "CAPTURE SPEED", 1040, 83, 110);
}

void paintLcdGlass(juce::Graphics& g)
{
    g.setColour(colour(PanelPalette::lcdBezel));
    g.fillRoundedRectangle(26.0f, 93.0f, 358.0f, 103.0f, 5.0f);
    g.setColour(colour(PanelPalette::lcdGlass));
    g.fillRoundedRectangle(34.0f, 101.0f, 342.0f, 87.0f, 2.0f);
}

void paintLcdText(juce::Graphics& g, const EditorSnapshot::Panel& panel)
{
    g.setColour(colour(PanelPalette::lcdText));
    g.setFont(juce::Font(kLcdTypeface, 19.0f, juce::Font::bold));
    drawLeft(g, LcdText::titleLine(panel.slot, panel.name), 47, 109, 318, 25);
    g.setFont(juce::Font(kLcdTypeface, 13.0f, juce::Font::plain));
    drawLeft(g, LcdText::formatLine(panel.length), 47, 140, 320, 20);
    drawLeft(g, LcdText::zoneLine(panel.slot, panel.zone), 47, 163, 300, 17);
}

float waveY(int value)
{
    return kWaveCentre - static_cast<float>(value) / 2048.0f * kWaveHalfHeight;
}

void paintWaveform(juce::Graphics& g, const EditorSnapshot::Panel& panel)
{
    g.setColour(colour(PanelPalette::waveformPanel));
    g.fillRoundedRectangle(30.0f, 256.0f, 1120.0f, 78.0f, 3.0f);
    g.setColour(colour(PanelPalette::waveformCentre));
    g.drawHorizontalLine(295, 32.0f, 1148.0f);

    const int length = panel.length;
    if (length <= 0)
        return;

    g.setColour(colour(PanelPalette::waveform));
    for (int i = 0; i < EditorSnapshot::waveformColumns; ++i)
        g.drawVerticalLine(kWaveLeft + i, waveY(panel.columnHighest[static_cast<size_t>(i)]),
                           waveY(panel.columnLowest[static_cast<size_t>(i)]));

    // The column of sample index n.
    auto column = [length](int n)
    {
        return kWaveLeft + juce::roundToInt(static_cast<double>(n) * EditorSnapshot::waveformColumns /
                                            static_cast<double>(length));
    };

    const auto& range = panel.playRange;
    g.setColour(colour(PanelPalette::accent));
    g.drawVerticalLine(column(range.start), 259.0f, 331.0f);
    g.drawVerticalLine(column(range.end), 259.0f, 331.0f);

    if (range.loopLength > 0)
    {
        const int loopPoint = panel.reverse ? range.start + range.loopLength : range.end - range.loopLength;
        const int left = column(panel.reverse ? range.start : loopPoint);
        const int right = column(panel.reverse ? loopPoint : range.end);
        g.setColour(colour(PanelPalette::accent).withAlpha(0.65f));
        g.fillRect(left, 328, std::max(1, right - left), 3);
        g.setColour(colour(PanelPalette::loopMark));
        g.drawVerticalLine(column(loopPoint), 259.0f, 328.0f);
    }
}

void paintMemoryZones(juce::Graphics& g, const EditorSnapshot::Panel& panel)
{
    for (int zone = 0; zone < kZoneCount; ++zone)
    {
        const int x = 840 + 78 * zone;
        g.setColour(colour(PanelPalette::memoryBar));
        g.fillRect(x, 440, 65, 4);
        g.setColour(colour(PanelPalette::accent).withAlpha(0.8f));
        const float usage = static_cast<float>(panel.zoneUsage[static_cast<size_t>(zone)]);
        g.fillRect(x, 440, juce::roundToInt(usage * 65.0f / static_cast<float>(kZoneCapacity)), 4);
    }
}

void paintPlayingStep(juce::Graphics& g, int currentStep, int barPage)
{
    if (currentStep >= 0 && barPage - 1 == currentStep / kStepsPerBar)
    {
        g.setColour(colour(PanelPalette::accent));
        g.fillRect(StepGrid::left + StepGrid::pitch * (currentStep % kStepsPerBar), 748,
                   StepGrid::buttonWidth, 3);
    }
}

void paintMeter(juce::Graphics& g, float peak)
{
    g.setColour(peak > 1.0f ? juce::Colours::orangered : colour(PanelPalette::meter));
    g.fillRect(1105, 397, juce::roundToInt(juce::jlimit(0.0f, 1.0f, peak) * 44.0f), 20);
}
} // namespace

void paintPanel(juce::Graphics& g, const EditorSnapshot::Panel& panel, int barPage, int width)
{
    paintHeader(g, width);
    paintScrews(g);
    paintGlobalCaptions(g);
    paintLcdGlass(g);
    paintLcdText(g, panel);
    paintWaveform(g, panel);
    paintMemoryZones(g, panel);

    drawCaption(g, "PERFORMANCE / 8 OUTPUT VOICES", 30, 434, 350);
    drawCaption(g, "MEMORY / FOUR 2.5 SECOND ZONES", 840, 422, 320);

    g.setColour(colour(PanelPalette::separator));
    g.drawHorizontalLine(699, 30.0f, 944.0f);
    drawCaption(g, "SONG: ENTER SEGMENT NUMBERS", 957, 692, 205);

    paintPlayingStep(g, panel.currentStep, barPage);
    paintMeter(g, panel.mixPeak);

    g.setColour(colour(PanelPalette::lightText).withAlpha(0.8f));
    g.setFont(juce::Font(12.0f));
    drawLeft(g, panel.statusText, StatusRow::left, StatusRow::top, StatusRow::textWidth, StatusRow::height);
}
} // namespace ostravel
