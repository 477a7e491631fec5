#include "processor/parameters/ParameterCatalogues.h"

#include <set>

#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
ParameterCatalogue catalogueOf(const ParameterLookup& find)
{
    ParameterCatalogue catalogue;
    catalogue.isParameter = [find](const juce::String& id) { return find(id) != nullptr; };
    // The framework stores a value through its normalised form and reads it back the same way;
    // the value a parameter settles on is where that round trip stops moving (one or two
    // trips for every range here).
    catalogue.settledValue = [find](const juce::String& id, float value)
    {
        const auto* parameter = find(id);
        for (int trip = 0; trip < 4; ++trip)
        {
            const float next = parameter->convertFrom0to1(parameter->convertTo0to1(value));
            if (next == value)
                break;
            value = next;
        }
        return value;
    };
    catalogue.defaultValue = [find](const juce::String& id)
    {
        const auto* parameter = find(id);
        return parameter->convertFrom0to1(parameter->getDefaultValue());
    };
    for (int slot = 0; slot < kSlotCount; ++slot)
        catalogue.reverseIds[static_cast<size_t>(slot)] =
            padParameterId(slot, ParameterIds::PadMember::reverse);
    return catalogue;
}

void addEntriesForMissingParameters(juce::ValueTree& tree, const EachParameter& eachParameter)
{
    std::set<juce::String> present;
    for (const auto& child : tree)
        if (child.hasProperty("id"))
            present.insert(child.getProperty("id").toString());

    eachParameter(
        [&](const juce::String& id, const std::atomic<float>& raw)
        {
            if (present.count(id) != 0)
                return;
            juce::ValueTree entry("PARAM");
            entry.setProperty("id", id, nullptr);
            entry.setProperty("value", raw.load(), nullptr);
            tree.appendChild(entry, nullptr);
        });
}
} // namespace ostravel
