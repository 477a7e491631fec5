/*
 * Declares the processor's buses, a stereo input and mono direct outputs that start disabled
 * around a stereo mix that starts enabled, and decides which layouts are accepted.
 */
#include "processor/BusLayout.h"

#include "processor/Quarnel.h"

namespace ostravel
{
juce::AudioProcessor::BusesProperties Quarnel::makeBusesProperties()
{
    auto properties = BusesProperties()
                          .withInput("Sample input", juce::AudioChannelSet::stereo(), false)
                          .withOutput("Mix", juce::AudioChannelSet::stereo(), true);
    for (int k = 1; k <= kDirectOutputCount; ++k)
        properties =
            properties.withOutput("Channel " + juce::String(k), juce::AudioChannelSet::mono(), false);
    return properties;
}

bool isSupportedBusLayout(const juce::AudioProcessor::BusesLayout& layout)
{
    if (layout.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layout.getMainInputChannelSet();
    if (!input.isDisabled() && input != juce::AudioChannelSet::mono() &&
        input != juce::AudioChannelSet::stereo())
        return false;

    // Output bus 0 is the mix, already checked above, so the direct outputs start at 1. With no
    // further buses the loop is skipped and the layout passes.
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
    {
        const auto& set = layout.outputBuses.getReference(bus);
        if (!set.isDisabled() && set != juce::AudioChannelSet::mono())
            return false;
    }
    return true;
}
} // namespace ostravel
