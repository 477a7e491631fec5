#include "editor/QuarnelEditor.h"

#include "processor/EditorFactory.h"
#include "processor/Quarnel.h"

QuarnelEditor::QuarnelEditor(Quarnel& owner)
    : juce::AudioProcessorEditor(owner)
    , processor(owner)
{
    setSize(kWidth, kHeight);
}

QuarnelEditor::~QuarnelEditor() = default;

juce::AudioProcessorEditor* createQuarnelEditor(Quarnel& processor)
{
    return new QuarnelEditor(processor);
}

void QuarnelEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff0e1627));
    g.setColour(juce::Colour(0xffdce9ef).withAlpha(0.8f));
    g.setFont(12.0f);
    g.drawText(processor.statusText, 30, 804, 1120, 21, juce::Justification::centredLeft, true);
}
