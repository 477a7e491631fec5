/*
 * Looks up the editor's widgets by component ID and hands them to tests as typed references.
 * Single widgets come straight from `withId`, while numbered ones come as a `Row`, which calls
 * `withId` once per index when it is built and keeps the pointers. The tooltip window is instead
 * found by its type. Nothing is cached between calls and nothing here owns a widget, so the editor
 * must outlive every reference and `Row` taken from it.
 */
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/BankStepGrid.h"
#include "editor/MenuTextButton.h"
#include "editor/MidiDragHandle.h"
#include "editor/WidgetIds.h"

namespace ostravel
{
// The panel's widgets as a test finds them: by the component IDs the editor gives them, each of
// the type it is. A widget that is missing or of another type fails the test that asked.
namespace PanelWidgets
{
// Name the type at the call, since it cannot be deduced from the arguments. The search covers the
// editor's direct children only, so a widget nested inside another component is not found.
template <typename Widget>
Widget& withId(juce::Component& editor, const juce::String& id)
{
    // The cast of a null pointer is null too, so an absent ID and a wrong type both reach the
    // throw below. A class derived from `Widget` passes.
    if (auto* widget = dynamic_cast<Widget*>(editor.findChildWithID(id)))
        return *widget;
    // Throwing lets the function return a reference, so callers need no null check; GoogleTest by
    // default reports the escaped exception as a failure of the running test.
    throw std::runtime_error(("the panel has no widget " + id + " of the type asked for").toStdString());
}

// A row of widgets numbered by the panel (pads, banks, steps), indexed from 0 as a loop counts.
template <typename Widget, std::size_t count>
class Row
{
public:
    // `idOf` turns an index into a component ID and must accept 0 to `count` - 1: a row of 8 asks
    // it for 0 to 7. One missing widget makes the whole construction throw, so a finished row
    // holds no null pointer.
    Row(juce::Component& editor, juce::String (*idOf)(int))
    {
        for (std::size_t i = 0; i < count; ++i)
            widgets[i] = &withId<Widget>(editor, idOf(static_cast<int>(i)));
    }

    // `at` checks the range: index 8 in a row of 8 throws `std::out_of_range` rather than reading
    // past the array. A const row still gives out widgets that can be changed.
    Widget& operator[](std::size_t i) const { return *widgets.at(i); }
    static constexpr std::size_t size() { return count; }

    // Just enough of an iterator for a range-based `for`, which needs only `*`, `++` and `!=`.
    struct Iterator
    {
        // Points into the row's own array, so an iterator must not outlive its `Row`.
        Widget* const* at;
        // Dereferences twice, from array element to pointer to widget, so loops see `Widget&` and
        // not a pointer.
        Widget& operator*() const { return **at; }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {widgets.data()}; }
    // One past the last pointer, for comparison only; it must not be dereferenced.
    Iterator end() const { return {widgets.data() + count}; }

private:
    std::array<Widget*, count> widgets{};
};

namespace id = WidgetIds;
using Button = juce::TextButton;
using Toggle = juce::ToggleButton;
using Slider = juce::Slider;
using Box = juce::ComboBox;

// The braces call the `Row` constructor, so all eight lookups happen on each call; keep the row in
// a variable when using it repeatedly.
inline Row<Button, 8> padButtons(juce::Component& e)
{
    return {e, id::pad};
}
inline Row<Button, 4> bankButtons(juce::Component& e)
{
    return {e, id::bank};
}
inline Row<Button, 16> stepButtons(juce::Component& e)
{
    return {e, id::step};
}
inline Row<Slider, 8> padFaders(juce::Component& e)
{
    return {e, id::padFader};
}
inline Row<juce::Label, 8> padNameLabels(juce::Component& e)
{
    return {e, id::padName};
}
inline Row<Slider, 6> padSliders(juce::Component& e)
{
    return {e, id::padSlider};
}
// Built from the same indexes as `padSliders`, but through a different ID function, so the
// captions are separate components from the sliders.
inline Row<juce::Label, 6> padSliderLabels(juce::Component& e)
{
    return {e, id::padSliderCaption};
}

inline Slider& masterSlider(juce::Component& e)
{
    return withId<Slider>(e, id::master);
}
inline Slider& tempoSlider(juce::Component& e)
{
    return withId<Slider>(e, id::tempo);
}
inline Slider& inputSlider(juce::Component& e)
{
    return withId<Slider>(e, id::input);
}
inline Slider& cutoffSlider(juce::Component& e)
{
    return withId<Slider>(e, id::cutoff);
}
inline Slider& resonanceSlider(juce::Component& e)
{
    return withId<Slider>(e, id::resonance);
}
inline Slider& speedSlider(juce::Component& e)
{
    return withId<Slider>(e, id::speed);
}

inline Box& faderModeBox(juce::Component& e)
{
    return withId<Box>(e, id::faderMode);
}
inline Box& padModeBox(juce::Component& e)
{
    return withId<Box>(e, id::padMode);
}
inline Box& outputBox(juce::Component& e)
{
    return withId<Box>(e, id::output);
}
inline Box& segmentBox(juce::Component& e)
{
    return withId<Box>(e, id::segment);
}
inline Box& barsBox(juce::Component& e)
{
    return withId<Box>(e, id::bars);
}
inline Box& swingBox(juce::Component& e)
{
    return withId<Box>(e, id::swing);
}
inline Box& barPageBox(juce::Component& e)
{
    return withId<Box>(e, id::barPage);
}

inline MidiDragHandle& midiHandle(juce::Component& e)
{
    return withId<MidiDragHandle>(e, id::midiHandle);
}

inline Button& runStopButton(juce::Component& e)
{
    return withId<Button>(e, id::runStop);
}
inline Button& recButton(juce::Component& e)
{
    return withId<Button>(e, id::rec);
}
// Asks for the more specific type, so tests can reach what `MenuTextButton` declares itself.
inline MenuTextButton& loadSampleButton(juce::Component& e)
{
    return withId<MenuTextButton>(e, id::loadSample);
}
inline Button& deleteButton(juce::Component& e)
{
    return withId<Button>(e, id::deleteSample);
}
inline Button& commitTrimButton(juce::Component& e)
{
    return withId<Button>(e, id::commitTrim);
}
inline Button& armInputButton(juce::Component& e)
{
    return withId<Button>(e, id::armInput);
}
inline Button& recInputButton(juce::Component& e)
{
    return withId<Button>(e, id::recInput);
}
inline Button& saveKitButton(juce::Component& e)
{
    return withId<Button>(e, id::saveKit);
}
inline MenuTextButton& openKitButton(juce::Component& e)
{
    return withId<MenuTextButton>(e, id::openKit);
}
inline Button& allStopButton(juce::Component& e)
{
    return withId<Button>(e, id::allStop);
}
inline Button& clearSegButton(juce::Component& e)
{
    return withId<Button>(e, id::clearSegment);
}
inline Button& reverseButton(juce::Component& e)
{
    return withId<Button>(e, id::reverse);
}

inline Toggle& hostToggle(juce::Component& e)
{
    return withId<Toggle>(e, id::hostSync);
}
inline Toggle& filtersToggle(juce::Component& e)
{
    return withId<Toggle>(e, id::filters);
}
inline Toggle& pairAllocToggle(juce::Component& e)
{
    return withId<Toggle>(e, id::pairAlloc);
}
inline Toggle& songToggle(juce::Component& e)
{
    return withId<Toggle>(e, id::song);
}
inline juce::TextEditor& songChainEditor(juce::Component& e)
{
    return withId<juce::TextEditor>(e, id::songChain);
}

inline BankStepGrid& bankStepGrid(juce::Component& e)
{
    return withId<BankStepGrid>(e, id::bankStepGrid);
}

// The window that shows the widgets' hints: the editor's own child.
inline juce::TooltipWindow& tooltipWindow(juce::Component& e)
{
    // Takes the first match among the direct children; a tooltip window placed on the desktop or
    // inside another component would not be found.
    for (auto* child : e.getChildren())
        if (auto* tips = dynamic_cast<juce::TooltipWindow*>(child))
            return *tips;
    throw std::runtime_error("the panel has no tooltip window");
}
} // namespace PanelWidgets
} // namespace ostravel
