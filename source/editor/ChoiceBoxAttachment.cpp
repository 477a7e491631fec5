/*
 * Keeps a combo box and a parameter in step, spreading the items evenly over the normalised range.
 */
#include "editor/ChoiceBoxAttachment.h"

namespace ostravel
{
ChoiceBoxAttachment::ChoiceBoxAttachment(juce::RangedAudioParameter& boundParameter, juce::ComboBox& shownIn)
    : parameter(boundParameter)
    , box(shownIn)
    , attachment(boundParameter, [this](float plainValue) { show(plainValue); })
{
    // Without this the box would not show the parameter's value until its first change.
    attachment.sendInitialUpdate();
}

void ChoiceBoxAttachment::show(float plainValue)
{
    const auto index =
        juce::roundToInt(parameter.convertTo0to1(plainValue) * static_cast<float>(box.getNumItems() - 1));
    if (index != box.getSelectedItemIndex())
        box.setSelectedItemIndex(index, juce::dontSendNotification);
}

void ChoiceBoxAttachment::takeChoice()
{
    const auto items = box.getNumItems();
    // With four items, index 2 gives 2/3; a single item gives 0, avoiding a division by zero.
    const auto normalised =
        items > 1 ? static_cast<float>(box.getSelectedItemIndex()) / static_cast<float>(items - 1) : 0.0f;
    attachment.setValueAsCompleteGesture(parameter.convertFrom0to1(normalised));
}
} // namespace ostravel
