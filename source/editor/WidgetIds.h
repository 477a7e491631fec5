#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// The component ID of every widget of the panel, set by the editor: what finds a widget from
// outside it (the tests, an accessibility tool) without knowing its members. Indexed widgets
// count from 1, as the panel shows them; the banks are their letters.
namespace WidgetIds
{
inline constexpr const char* runStop = "runStop";
inline constexpr const char* rec = "rec";
inline constexpr const char* loadSample = "loadSample";
inline constexpr const char* deleteSample = "delete";
inline constexpr const char* commitTrim = "commitTrim";
inline constexpr const char* armInput = "armInput";
inline constexpr const char* recInput = "recInput";
inline constexpr const char* saveKit = "saveKit";
inline constexpr const char* openKit = "openKit";
inline constexpr const char* allStop = "allStop";
inline constexpr const char* clearSegment = "clearSegment";
inline constexpr const char* reverse = "reverse";

inline constexpr const char* hostSync = "hostSync";
inline constexpr const char* filters = "filters";
inline constexpr const char* pairAlloc = "pairAlloc";
inline constexpr const char* song = "song";
inline constexpr const char* songChain = "songChain";
inline constexpr const char* midiHandle = "midiHandle";
inline constexpr const char* bankStepGrid = "bankStepGrid";

inline constexpr const char* master = "master";
inline constexpr const char* tempo = "tempo";
inline constexpr const char* input = "input";
inline constexpr const char* cutoff = "cutoff";
inline constexpr const char* resonance = "resonance";
inline constexpr const char* speed = "speed";

inline constexpr const char* faderMode = "faderMode";
inline constexpr const char* padMode = "padMode";
inline constexpr const char* output = "output";
inline constexpr const char* segment = "segment";
inline constexpr const char* bars = "bars";
inline constexpr const char* swing = "swing";
inline constexpr const char* barPage = "barPage";

inline juce::String bank(int k) // k = 0..3
{
    return "bank" + juce::String::charToString(static_cast<juce::juce_wchar>('A' + k));
}
inline juce::String pad(int k) // the pad buttons, k = 0..7
{
    return "pad" + juce::String(k + 1);
}
inline juce::String padFader(int k)
{
    return "padFader" + juce::String(k + 1);
}
inline juce::String padName(int k)
{
    return "padName" + juce::String(k + 1);
}
inline juce::String padSlider(int i) // the selected pad's sliders, i = 0..5
{
    return "padSlider" + juce::String(i + 1);
}
inline juce::String padSliderCaption(int i)
{
    return "padSliderCaption" + juce::String(i + 1);
}
inline juce::String step(int k) // the step grid's buttons, k = 0..15
{
    return "step" + juce::String(k + 1);
}
} // namespace WidgetIds
} // namespace ostravel
