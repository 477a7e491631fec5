#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/PanelLayout.h"
#include "processor/panel/EditorSnapshot.h"

namespace ostravel
{
// Where the painted elements that show the processor's state lie, in design units (the panel is
// laid out at 1180 x 842). The painting draws them here, and the refresh repaints exactly these
// areas when what they show changes, so the two can never disagree. None of them crosses a
// widget: the framework fills a path clipped at the right edge of its clip a 256th of a pixel
// short, so a repaint that cut through a widget's shape would leave a column a shade off.
namespace PanelGeometry
{
inline constexpr int headerHeight = 76;

// How far drawn text may reach beyond its box: glyph outlines that pass their advance, and the
// antialiased pixels around them.
inline constexpr int textOverhang = 2;

// The box of a text and the area its drawing may touch.
inline juce::Rectangle<int> textArea(juce::Rectangle<int> box)
{
    return box.expanded(textOverhang);
}

// The LCD's three lines, each drawn left-aligned and vertically centred in its box, and the
// opened kit's name at the right end of the last one, right-aligned (while the song plays, its
// place there instead).
inline const juce::Rectangle<int> lcdTitleBox{47, 109, 318, 25};
inline const juce::Rectangle<int> lcdFormatBox{47, 140, 320, 20};
inline const juce::Rectangle<int> lcdZoneBox{47, 163, 150, 17};
inline const juce::Rectangle<int> lcdKitNameBox{203, 163, 162, 17};

// The status line's text.
inline const juce::Rectangle<int> statusBox{StatusRow::left, StatusRow::top, StatusRow::textWidth,
                                            StatusRow::height};

// The waveform view: its rounded panel, which holds everything drawn in it, the first of its
// columns, the centre line, and the reach of full scale either side of it.
inline const juce::Rectangle<int> waveView{30, 256, 1120, 78};
inline constexpr int waveLeft = 31;
// One column of the waveform per design unit across the view, inside its border.
inline constexpr int waveformColumns = 1118;
inline constexpr int waveCentreLine = 295;
inline constexpr float waveHalfHeight = 35.0f;

// The play range's marks: the start and end lines, the loop point's line and the loop bar.
inline constexpr int markTop = 259;
inline constexpr int markBottom = 331;
inline constexpr int loopBarTop = 328;
inline constexpr int loopBarHeight = 3;

// Where the marks of a slot's play range fall: columns of the waveform view.
struct RangeMarks
{
    int start = 0;
    int end = 0;
    bool looped = false;
    int loopPoint = 0;
    int barLeft = 0;
    int barWidth = 0;

    bool operator==(const RangeMarks&) const = default;
};

// The marks of `panel`'s play range; its sample must not be empty.
RangeMarks rangeMarks(const EditorSnapshot::Panel& panel);

// The areas the marks are drawn in.
juce::RectangleList<int> markAreas(const RangeMarks& marks);

// The memory view: one bar per zone, filled as far as the zone is used.
juce::Rectangle<int> zoneBar(int zone);
int zoneFillWidth(int usage);

// The playing-step mark for `currentStep` with the step grid on `barPage` (1..4); empty when the
// clock is stopped or the step lies on another page.
juce::Rectangle<int> playingStepMark(int currentStep, int barPage);

// The light of pad k (0..7) of the bank shown while it sounds: a bar in the gap between its name
// and its button.
inline juce::Rectangle<int> padLight(int k)
{
    const auto button = PanelLayout::padButton(k);
    return {button.getX(), button.getY() - 5, button.getWidth(), 3};
}

// The mix meter: its bar, how far `peak` fills it, and whether it shows as over full scale.
inline const juce::Rectangle<int> meterBar{1105, 397, 44, 20};
int meterFillWidth(float peak);
inline bool meterIsOver(float peak)
{
    return peak > 1.0f;
}
} // namespace PanelGeometry
} // namespace ostravel
