/*
 * Adapts the framework's parameter tree to the store. Reads go to the tree's raw atomics or its
 * parameters, and writes go to the parameter between the start and end of a gesture. Only pad
 * parameters are listened to, and their callback raises the pad change count. The tree is held by
 * reference and used again in the destructor, so it must outlive the store.
 */
#include "processor/parameters/TreeParameterStore.h"

#include "processor/parameters/ParameterCatalogues.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
namespace
{
// Registering and removing share this walk, so every listener added in the constructor is removed
// again.
template <typename Action>
void forEachPadParameter(Action&& action)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int member = 0; member < ParameterIds::membersPerPad; ++member)
            action(padParameterId(slot, static_cast<ParameterIds::PadMember>(member)));
}
} // namespace

TreeParameterStore::TreeParameterStore(juce::AudioProcessorValueTreeState& tree)
    : parameters(tree)
{
    resolveRefs([&tree](const juce::String& id) { return tree.getRawParameterValue(id); });
    forEachPadParameter([this](const juce::String& id) { parameters.addParameterListener(id, this); });
}

TreeParameterStore::~TreeParameterStore()
{
    forEachPadParameter([this](const juce::String& id) { parameters.removeParameterListener(id, this); });
}

// The ID and value are ignored: the count only says that some pad changed, and readers then load
// the raw values again.
void TreeParameterStore::parameterChanged(const juce::String&, float)
{
    notePadChange();
}

void TreeParameterStore::setWithGesture(const juce::String& id, float plainValue)
{
    auto* parameter = parameters.getParameter(id);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    parameter->endChangeGesture();
}

float TreeParameterStore::value(const juce::String& id) const
{
    if (auto* raw = parameters.getRawParameterValue(id))
        return raw->load();
    return 0.0f;
}

std::optional<float> TreeParameterStore::normalisedValue(const juce::String& id) const
{
    if (const auto* parameter = parameters.getParameter(id))
        return parameter->getValue();
    return std::nullopt;
}

void TreeParameterStore::moveToNormalised(const juce::String& id, float normalised)
{
    // The comparison comes before the gesture starts, so a move to the value already held sends
    // the host nothing, not even an empty gesture.
    auto* parameter = parameters.getParameter(id);
    if (parameter == nullptr || parameter->getValue() == normalised)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(normalised);
    parameter->endChangeGesture();
}

ParameterCatalogue TreeParameterStore::catalogue() const
{
    const auto& tree = parameters;
    return catalogueOf([&tree](const juce::String& id) { return tree.getParameter(id); });
}

juce::ValueTree TreeParameterStore::copyState()
{
    return parameters.copyState();
}

// Parameters the tree leaves out are given entries with their current raw values before it is
// installed, since the framework would put them back to their defaults.
void TreeParameterStore::replaceState(juce::ValueTree state)
{
    // Installing the tree notifies every parameter's listeners: the host's and the editor's.
    addEntriesForMissingParameters(
        state,
        [this](const auto& visit)
        {
            for (auto* parameter : parameters.processor.getParameters())
                if (const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
                    visit(withId->paramID, *parameters.getRawParameterValue(withId->paramID));
        });
    parameters.replaceState(state);
}
} // namespace ostravel
