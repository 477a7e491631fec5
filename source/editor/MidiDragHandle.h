#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// A small grip labelled "MIDI" that hands a file to whatever it is dragged onto outside the
// window (a DAW's track), through the framework's external file drag. A click without a drag
// calls `onClick` instead.
class MidiDragHandle : public juce::Component, public juce::SettableTooltipClient
{
public:
    MidiDragHandle();
    ~MidiDragHandle() override;

    // Writes the file to hand over when a drag begins: returns it, or a non-existent file when
    // it could not be written (then nothing is dragged).
    std::function<juce::File()> prepareFile;
    std::function<void()> onClick;

    // Whether the file of the drag under way is `file`: the window sees its own drag as a drop
    // when the pointer is let go over it, and must not take that for a file from outside.
    bool isHandingOver(const juce::File& file) const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    bool dragged = false;  // within the current press
    juce::File handedOver; // the file of the drag under way, until the receiver is done
    bool handingOver = false;
    // The drag's end is reported after the handle may be gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiDragHandle)
};
} // namespace ostravel
