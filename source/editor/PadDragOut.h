#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// Lets a press on a pad button that leaves the window hand over the pad's sound as an audio
// file, through the framework's external file drag (a DAW's track takes it). It only listens:
// a plain click still plays the pad, and a drag out of the window never clicks, since a button
// clicks only when it is let go over itself.
class PadDragOut final : public juce::MouseListener
{
public:
    explicit PadDragOut(juce::Component& window);
    ~PadDragOut() override;

    // Writes the file to hand over for pad button k (0..7) when the drag leaves the window:
    // returns it, or a non-existent file when there is nothing to hand over.
    std::function<juce::File(int k)> prepareFile;

    // Watches pad button k.
    void watch(juce::Component& button, int k);

    // Whether the file of the drag under way is `file`: let go over the window, the drag comes
    // back as a drop, which must not be taken for a file from outside.
    bool isHandingOver(const juce::File& file) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    int padOf(const juce::Component* button) const;

    juce::Component& window;
    std::vector<std::pair<juce::Component*, int>> buttons;
    bool leftWindow = false; // within the current press
    juce::File handedOver;   // the file of the drag under way, until the receiver is done
    bool handingOver = false;
    // The drag's end is reported after this may be gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE(PadDragOut)
};
} // namespace ostravel
