/*
 * Turns the panel's state into positions in design units: sample indices into waveform columns,
 * usage and peak into fill widths, the clock's step into a mark. The functions keep no state, so
 * painting and refresh get the same result from the same values. rangeMarks finds the columns and
 * markAreas makes rectangles of them.
 */
#include "editor/PanelGeometry.h"

#include <algorithm>

#include "memory/MemoryLayout.h"
#include "sequencer/Segment.h"

namespace ostravel
{
namespace PanelGeometry
{
RangeMarks rangeMarks(const EditorSnapshot::Panel& panel)
{
    const int length = panel.length;
    jassert(length > 0);

    // The column of sample index n.
    auto column = [length](int n)
    {
        // With 1000 samples, index 500 falls on 31 + 559 = 590. An index equal to the length gives
        // 1149, one past the last column but still inside waveView.
        return waveLeft +
               juce::roundToInt(static_cast<double>(n) * waveformColumns / static_cast<double>(length));
    };

    const auto& range = panel.playRange;
    RangeMarks marks;
    marks.start = column(range.start);
    marks.end = column(range.end);
    if (range.loopLength > 0)
    {
        // In reverse the loop lies at the start of the range. For a range of 100 to 900 and a loop
        // of 200, the loop point is 700 forwards and 300 in reverse, with the bar over 700 to 900
        // or 100 to 300.
        const int loopPoint = panel.reverse ? range.start + range.loopLength : range.end - range.loopLength;
        const int left = column(panel.reverse ? range.start : loopPoint);
        const int right = column(panel.reverse ? loopPoint : range.end);
        marks.looped = true;
        marks.loopPoint = column(loopPoint);
        marks.barLeft = left;
        // A loop that rounds to no columns still gets a visible bar.
        marks.barWidth = std::max(1, right - left);
    }
    return marks;
}

juce::RectangleList<int> markAreas(const RangeMarks& marks)
{
    juce::RectangleList<int> areas;
    areas.add(marks.start, markTop, 1, markBottom - markTop);
    areas.add(marks.end, markTop, 1, markBottom - markTop);
    if (marks.looped)
    {
        areas.add(marks.barLeft, loopBarTop, marks.barWidth, loopBarHeight);
        areas.add(marks.loopPoint, markTop, 1, loopBarTop - markTop);
    }
    return areas;
}

juce::Rectangle<int> zoneBar(int zone)
{
    return {840 + 78 * zone, 440, 65, 4};
}

int zoneFillWidth(int usage)
{
    // The 65 is the bar width in zoneBar, so the two must change together.
    return juce::roundToInt(static_cast<float>(usage) * 65.0f / static_cast<float>(kZoneCapacity));
}

juce::Rectangle<int> playingStepMark(int currentStep, int barPage)
{
    // The test for a negative step is needed because -1 divided by the steps per bar truncates to
    // 0, which would match page 1.
    if (currentStep < 0 || barPage - 1 != currentStep / kStepsPerBar)
        return {};
    return {StepGrid::left + StepGrid::pitch * (currentStep % kStepsPerBar), 748, StepGrid::buttonWidth, 3};
}

int meterFillWidth(float peak)
{
    // The fill stops at the bar's width for peaks above 1; meterIsOver tells those apart.
    return juce::roundToInt(juce::jlimit(0.0f, 1.0f, peak) * static_cast<float>(meterBar.getWidth()));
}
} // namespace PanelGeometry
} // namespace ostravel
