/*
 * Compares two panel views element by element and collects the rectangles that a refresh has to
 * repaint. Where it can, it compares what would be drawn, such as finished texts, columns and fill
 * widths, instead of the raw values, so a change too small to show adds nothing. The areas come
 * from PanelGeometry, which the painting shares, and changedPanelAreas gathers them in one list
 * that merges overlaps.
 */
#include "editor/PanelChanges.h"

#include <algorithm>
#include <cstdlib>

#include "editor/LcdText.h"
#include "editor/PanelGeometry.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
namespace
{
namespace Geometry = PanelGeometry;
using Panel = EditorSnapshot::Panel;

// The part of a bar filled from its left edge that differs between two fill widths.
juce::Rectangle<int> fillDifference(juce::Rectangle<int> bar, int width, int otherWidth)
{
    // Widths 20 and 26 on a bar at x 840 give a strip 6 wide from x 860, whichever width is the
    // older.
    return bar.withX(bar.getX() + std::min(width, otherWidth)).withWidth(std::abs(width - otherWidth));
}

void addLcdChanges(const Panel& shown, const Panel& next, juce::RectangleList<int>& areas)
{
    if (LcdText::titleLine(shown.slot, shown.name) != LcdText::titleLine(next.slot, next.name))
        areas.add(Geometry::textArea(Geometry::lcdTitleBox));
    if (LcdText::formatLine(shown.length) != LcdText::formatLine(next.length))
        areas.add(Geometry::textArea(Geometry::lcdFormatBox));
    if (LcdText::zoneLine(shown.slot, shown.zone) != LcdText::zoneLine(next.slot, next.zone))
        areas.add(Geometry::textArea(Geometry::lcdZoneBox));
    // The song's place and the kit name share this box, so starting or stopping the song repaints
    // it, while a new kit name behind a playing song does not.
    if (LcdText::lastLineEnd(shown.kitName, shown.songEntry, shown.songLength, shown.playingSegment) !=
        LcdText::lastLineEnd(next.kitName, next.songEntry, next.songLength, next.playingSegment))
        areas.add(Geometry::textArea(Geometry::lcdKitNameBox));
}

bool sameWaveform(const Panel& shown, const Panel& next)
{
    // Two empty samples count as the same whatever their columns hold.
    return shown.length == next.length && (next.length <= 0 || (shown.columnLowest == next.columnLowest &&
                                                                shown.columnHighest == next.columnHighest));
}

void addWaveformChanges(const Panel& shown, const Panel& next, juce::RectangleList<int>& areas)
{
    if (!sameWaveform(shown, next))
    {
        // The view's rectangle holds the range marks too, so they need no areas of their own.
        areas.add(Geometry::waveView);
        return;
    }
    // The lengths are equal by now, so this one test covers both views. It has to come before
    // rangeMarks, which divides by the length.
    if (next.length <= 0)
        return;

    // The same sample: only the marks of the play range can have moved.
    const auto before = Geometry::rangeMarks(shown);
    const auto after = Geometry::rangeMarks(next);
    if (before != after)
    {
        // The old marks have to be wiped and the new ones drawn.
        areas.add(Geometry::markAreas(before));
        areas.add(Geometry::markAreas(after));
    }
}

void addMemoryChanges(const Panel& shown, const Panel& next, juce::RectangleList<int>& areas)
{
    for (int zone = 0; zone < kZoneCount; ++zone)
    {
        const auto index = static_cast<size_t>(zone);
        const int before = Geometry::zoneFillWidth(shown.zoneUsage[index]);
        const int after = Geometry::zoneFillWidth(next.zoneUsage[index]);
        if (before != after)
            areas.add(fillDifference(Geometry::zoneBar(zone), before, after));
    }
}

void addStepMarkChanges(const PanelView& shown, const PanelView& next, juce::RectangleList<int>& areas)
{
    // Each mark is worked out with its own view's page, so turning the page moves or hides it even
    // when the step stays the same. A hidden mark is an empty rectangle and adds nothing to the
    // list.
    const auto before = Geometry::playingStepMark(shown.panel.currentStep, shown.barPage);
    const auto after = Geometry::playingStepMark(next.panel.currentStep, next.barPage);
    if (before != after)
    {
        areas.add(before);
        areas.add(after);
    }
}

void addPadLightChanges(const PanelView& shown, const PanelView& next, juce::RectangleList<int>& areas)
{
    for (int k = 0; k < kPadsPerBank; ++k)
        if (shown.padsLit[static_cast<size_t>(k)] != next.padsLit[static_cast<size_t>(k)])
            areas.add(Geometry::padLight(k));
}

void addMeterChanges(const Panel& shown, const Panel& next, juce::RectangleList<int>& areas)
{
    const int before = Geometry::meterFillWidth(shown.mixPeak);
    const int after = Geometry::meterFillWidth(next.mixPeak);
    // Crossing full scale repaints the fill from its left edge, not just the difference: from peak
    // 0.5 to 1.2 the widths are 22 and 44, and all 44 are added. From 1.2 to 1.5 both are over and
    // 44 wide, so nothing is.
    if (Geometry::meterIsOver(shown.mixPeak) != Geometry::meterIsOver(next.mixPeak))
        areas.add(Geometry::meterBar.withWidth(std::max(before, after)));
    else if (before != after)
        areas.add(fillDifference(Geometry::meterBar, before, after));
}
} // namespace

juce::RectangleList<int> changedPanelAreas(const PanelView& shown, const PanelView& next)
{
    juce::RectangleList<int> areas;
    addLcdChanges(shown.panel, next.panel, areas);
    addWaveformChanges(shown.panel, next.panel, areas);
    addMemoryChanges(shown.panel, next.panel, areas);
    addStepMarkChanges(shown, next, areas);
    addPadLightChanges(shown, next, areas);
    addMeterChanges(shown.panel, next.panel, areas);
    if (shown.panel.statusText != next.panel.statusText)
        areas.add(Geometry::textArea(Geometry::statusBox));
    return areas;
}
} // namespace ostravel
