#include <algorithm>
#include <vector>

#include "engine/PadName.h"
#include "engine/PlayRange.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/parameters/PlayRegionGestures.h"

namespace ostravel
{
void Kit::deleteSample(int slot)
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

void Kit::commitTrim(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    const auto& pad = parameters.refs().pads[static_cast<size_t>(slot)];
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
        [&] { playWholeSample(parameters, slot); });
    // `kept` now holds the untrimmed buffer; it is released on return.
}
} // namespace ostravel
