#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostravel
{
// The step grid: one bar of 16 buttons; the playing-step mark sits just above its button.
namespace StepGrid
{
inline constexpr int left = 30;
inline constexpr int pitch = 70;
inline constexpr int buttonWidth = 62;
} // namespace StepGrid

// The status line along the bottom and the MIDI handle at its right end; the text stops short
// of the handle.
namespace StatusRow
{
inline constexpr int left = 30;
inline constexpr int top = 804;
inline constexpr int right = 1150;
inline constexpr int height = 21;
inline constexpr int handleWidth = 54;
inline constexpr int handleLeft = right - handleWidth;
inline constexpr int textWidth = handleLeft - 6 - left;
} // namespace StatusRow

// Where every widget of the panel lies, in design units (the panel is laid out at 1180 x 842):
// the editor's layout places them here, the painting puts their captions over them, and the
// host tests aim their pointer at them, so a widget that moves moves for all three. Indexed
// widgets count from 0.
namespace PanelLayout
{
inline const juce::Rectangle<int> saveKitButton{930, 22, 100, 28};
inline const juce::Rectangle<int> openKitButton{1040, 22, 110, 28};

inline juce::Rectangle<int> bankButton(int k)
{
    return {30 + 58 * k, 211, 50, 30};
}
inline const juce::Rectangle<int> faderModeBox{282, 211, 100, 30};
inline const juce::Rectangle<int> padModeBox{393, 211, 156, 30};
inline const juce::Rectangle<int> outputBox{560, 211, 116, 30};
inline const juce::Rectangle<int> loadSampleButton{700, 211, 135, 30};
inline const juce::Rectangle<int> deleteButton{846, 211, 90, 30};
inline const juce::Rectangle<int> commitTrimButton{948, 211, 108, 30};
inline const juce::Rectangle<int> reverseButton{1064, 211, 86, 30};

inline const juce::Rectangle<int> masterSlider{427, 102, 190, 26};
inline const juce::Rectangle<int> tempoSlider{427, 151, 190, 26};
inline const juce::Rectangle<int> inputSlider{666, 102, 190, 26};
inline const juce::Rectangle<int> cutoffSlider{666, 151, 190, 26};
inline const juce::Rectangle<int> resonanceSlider{907, 102, 110, 26};
inline const juce::Rectangle<int> speedSlider{1040, 102, 110, 26};
inline const juce::Rectangle<int> filtersToggle{910, 147, 100, 26};
inline const juce::Rectangle<int> pairAllocToggle{1016, 147, 130, 26};

// The selected pad's six sliders, in three columns of two rows, each with its caption before it.
inline juce::Rectangle<int> padSliderLabel(int i)
{
    return {30 + 258 * (i % 3), 354 + 42 * (i / 3), 78, 22};
}
inline juce::Rectangle<int> padSlider(int i)
{
    return {108 + 258 * (i % 3), 354 + 42 * (i / 3), 166, 24};
}

inline const juce::Rectangle<int> armInputButton{830, 353, 146, 30};
inline const juce::Rectangle<int> recInputButton{990, 353, 160, 30};
inline const juce::Rectangle<int> allStopButton{830, 395, 146, 30};
inline const juce::Rectangle<int> hostToggle{998, 397, 90, 24};

// The eight pads' columns: fader, name and button.
inline constexpr int padColumnLeft = 30;
inline constexpr int padColumnPitch = 141;
inline juce::Rectangle<int> padFader(int k)
{
    return {padColumnLeft + padColumnPitch * k + 12, 458, 112, 145};
}
inline juce::Rectangle<int> padNameLabel(int k)
{
    return {padColumnLeft + padColumnPitch * k, 608, 132, 22};
}
inline juce::Rectangle<int> padButton(int k)
{
    return {padColumnLeft + padColumnPitch * k, 637, 132, 47};
}

// The bank's step grid, shown in the faders' place with the fader mode STEPS: a row per pad.
inline const juce::Rectangle<int> bankStepGrid{padColumnLeft, 458, 1120, 144};

inline const juce::Rectangle<int> segmentBox{30, 711, 100, 28};
inline const juce::Rectangle<int> barsBox{140, 711, 92, 28};
inline const juce::Rectangle<int> swingBox{242, 711, 92, 28};
inline const juce::Rectangle<int> barPageBox{344, 711, 100, 28};
inline const juce::Rectangle<int> clearSegButton{456, 711, 106, 28};
inline const juce::Rectangle<int> songToggle{574, 713, 110, 24};
inline const juce::Rectangle<int> recButton{704, 711, 70, 28};
inline const juce::Rectangle<int> runStopButton{784, 711, 160, 28};
inline const juce::Rectangle<int> songChainEditor{957, 711, 193, 28};
inline const juce::Rectangle<int> midiHandle{StatusRow::handleLeft, StatusRow::top, StatusRow::handleWidth,
                                             StatusRow::height};

inline juce::Rectangle<int> stepButton(int k)
{
    return {StepGrid::left + StepGrid::pitch * k, 755, StepGrid::buttonWidth, 34};
}

// The painted caption over a widget: a line of text this far above it, from its left edge.
inline constexpr int captionAbove = 19;
inline constexpr int captionHeight = 17;
inline juce::Rectangle<int> captionOver(juce::Rectangle<int> widget, int width)
{
    return {widget.getX(), widget.getY() - captionAbove, width, captionHeight};
}
} // namespace PanelLayout
} // namespace ostravel
