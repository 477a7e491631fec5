#include <algorithm>
#include <vector>

#include "engine/PadName.h"
#include "engine/PlayRange.h"
#include "processor/Instrument.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
void Instrument::playWholeSample(int slot)
{
    setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::start), 0.0f);
    setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::end), 1.0f);
}

void Instrument::resetPlayRegion(int slot)
{
    playWholeSample(slot);
    setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::loop), 0.0f);
}

void Instrument::deleteSample(int slot)
{
    std::vector<int16_t> released;
    edit(
        "delete " + padName(juce::jlimit(0, kSlotCount - 1, slot)), EditParts::pad(slot),
        [&]
        {
            released = kit.clear(slot);
            return true;
        },
        [] {});
    // `released` is freed here, after the audio callback may run again.
}

void Instrument::commitTrim(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    const auto& pad = parameterRefs().pads[static_cast<size_t>(slot)];
    const float start = pad.start->load();
    const float end = pad.end->load();

    // The kept part is copied under the lock (a restore on another thread may replace the slot at
    // any time), into room made before it.
    auto kept = roomForOneSample();
    edit(
        "trim " + padName(slot), EditParts::pad(slot),
        [&]
        {
            const int length = static_cast<int>(kit.slot(slot).samples.size());
            if (length == 0)
                return false;
            // Exactly the samples the pad was playing: the same range the voices compute.
            const auto range = computePlayRange(start, end, 0.0f, length);
            return kit.keepRange(slot, range.start, range.end, kept);
        },
        // The loop fraction stays: the played region keeps its length, so the same samples loop.
        [&] { playWholeSample(slot); });
    // `kept` now holds the untrimmed buffer; it is released on return.
}

SampleSlot Instrument::copySlot(int slot) const
{
    // The samples are copied into room made before the lock.
    SampleSlot copy;
    copy.samples = roomForOneSample();
    const OrderedLock lock(callbackLock, LockRank::callback);
    const auto& source = kit.slot(slot);
    copy.samples.assign(source.samples.begin(), source.samples.end());
    copy.name = source.name;
    copy.zone = source.zone;
    return copy;
}

int Instrument::zoneUsage(int zone) const
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    return kit.zoneUsage(zone);
}

bool Instrument::anyVoiceSounds() const
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    return kit.engine().anyVoiceSounds();
}

bool Instrument::soundAtRest() const
{
    // The engine's rest depends on how this thread reads subnormal numbers: read them as the
    // audio callback does.
    const juce::ScopedNoDenormals asTheCallbackReads;
    const OrderedLock lock(callbackLock, LockRank::callback);
    return kit.engine().isAtRest();
}

std::array<Voice, kVoiceCount> Instrument::copyVoices() const
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    return kit.engine().voices;
}
} // namespace ostravel
