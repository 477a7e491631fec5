#include "processor/parameters/TreeParameterStore.h"

#include <set>
#include <vector>

#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
namespace
{
template <typename Action>
void forEachPadParameter(Action&& action)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int member = 0; member < ParameterIds::membersPerPad; ++member)
            action(padParameterId(slot, static_cast<ParameterIds::PadMember>(member)));
}

// The framework's replaceState resets a parameter that has no entry in the new tree to its
// default. A restore keeps such a parameter's current value instead: it gets an entry here,
// whose value is filled in just before the tree is installed.
struct KeptParameter
{
    juce::ValueTree entry;
    std::atomic<float>* value;
};

std::vector<KeptParameter> addEntriesForMissingParameters(juce::AudioProcessorValueTreeState& parameters,
                                                          juce::ValueTree& tree)
{
    std::set<juce::String> present;
    for (const auto& child : tree)
        if (child.hasProperty("id"))
            present.insert(child.getProperty("id").toString());

    std::vector<KeptParameter> kept;
    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        if (withId == nullptr || present.count(withId->paramID) != 0)
            continue;

        juce::ValueTree entry("PARAM");
        entry.setProperty("id", withId->paramID, nullptr);
        tree.appendChild(entry, nullptr);
        kept.push_back({entry, parameters.getRawParameterValue(withId->paramID)});
    }
    return kept;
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
    ParameterCatalogue catalogue;
    catalogue.isParameter = [&tree](const juce::String& id) { return tree.getParameter(id) != nullptr; };
    // The framework stores a value through its normalised form and reads it back the same way;
    // the value a parameter settles on is where that round trip stops moving (one or two
    // trips for every range here).
    catalogue.settledValue = [&tree](const juce::String& id, float value)
    {
        const auto* parameter = tree.getParameter(id);
        for (int trip = 0; trip < 4; ++trip)
        {
            const float next = parameter->convertFrom0to1(parameter->convertTo0to1(value));
            if (next == value)
                break;
            value = next;
        }
        return value;
    };
    catalogue.defaultValue = [&tree](const juce::String& id)
    {
        const auto* parameter = tree.getParameter(id);
        return parameter->convertFrom0to1(parameter->getDefaultValue());
    };
    for (int slot = 0; slot < kSlotCount; ++slot)
        catalogue.reverseIds[static_cast<size_t>(slot)] =
            padParameterId(slot, ParameterIds::PadMember::reverse);
    return catalogue;
}

juce::ValueTree TreeParameterStore::copyState()
{
    return parameters.copyState();
}

void TreeParameterStore::replaceState(juce::ValueTree state)
{
    // Installing the tree notifies every parameter's listeners: the host's and the editor's.
    auto kept = addEntriesForMissingParameters(parameters, state);
    for (auto& parameter : kept)
        parameter.entry.setProperty("value", parameter.value->load(), nullptr);
    parameters.replaceState(state);
}
} // namespace ostravel
