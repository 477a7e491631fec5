/*
 * Registers this object as listener for each pad parameter during its lifetime and turns every
 * callback into one step of a counter, which takeChange compares with the count it last saw.
 */
#include "processor/parameters/PadParameterWatch.h"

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
} // namespace

PadParameterWatch::PadParameterWatch(juce::AudioProcessorValueTreeState& state)
    : parameters(state)
{
    forEachPadParameter([this](const juce::String& id) { parameters.addParameterListener(id, this); });
}

PadParameterWatch::~PadParameterWatch()
{
    forEachPadParameter([this](const juce::String& id) { parameters.removeParameterListener(id, this); });
}

void PadParameterWatch::parameterChanged(const juce::String&, float)
{
    // Which parameter changed is not kept. The count may wrap past its maximum, because takeChange
    // tests only for a difference.
    changes.fetch_add(1);
}
} // namespace ostravel
