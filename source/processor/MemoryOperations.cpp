#include <array>
#include <vector>

#include "engine/PlayRange.h"
#include "memory/SampleMemory.h"
#include "processor/ParameterLayout.h"
#include "processor/Quarnel.h"

int Quarnel::zoneUsage(int zone, int excludedSlot) const
{
    return ::zoneUsage(engine, zone, excludedSlot);
}

void Quarnel::deleteSample(int slot)
{
    std::vector<int16_t> released;
    {
        const juce::ScopedLock lock(getCallbackLock());
        released = clearSlot(engine, slot);
    }
    // `released` is freed here, after the audio callback may run again.
}

void Quarnel::commitTrim(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    std::vector<int16_t> released;
    const juce::ScopedLock lock(getCallbackLock());

    const auto& pad = parameterRefs().pads[static_cast<size_t>(slot)];
    const float start = pad.start->load();
    const float end = pad.end->load();

    auto& target = engine.slots[static_cast<size_t>(slot)];
    if (target.isEmpty())
        return;

    // Exactly the samples the pad was playing: the same range the voices compute.
    const auto range = computePlayRange(start, end, 0.0f, static_cast<int>(target.samples.size()));
    std::vector<int16_t> kept(target.samples.begin() + range.start, target.samples.begin() + range.end);

    engine.stopAllVoices();
    target.samples.swap(kept);
    released.swap(kept);

    // The loop fraction stays: the played region keeps its length, so the same samples loop.
    setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::start), 0.0f);
    setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::end), 1.0f);
}
