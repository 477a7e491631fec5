#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "kits/SfzKitFolder.h"
#include "memory/MemoryLayout.h"
#include "persistence/WholeFile.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/exports/Exports.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterStore.h"

namespace ostravel
{
KitExportOutcome Exports::exportKitAsSfz(const juce::File& folder) const
{
    return exportKitAsSfz(folder, writeFileReplacing);
}

KitExportOutcome Exports::exportKitAsSfz(
    const juce::File& folder,
    const std::function<bool(const juce::File&, const juce::MemoryBlock&)>& writeFile) const
{
    // Room for every sample the memory can hold and the names, made (and each page written)
    // before the lock, so that the copy under it only copies.
    std::vector<int16_t> room(static_cast<size_t>(kZoneCount) * kZoneCapacity);
    std::array<size_t, kSlotCount> lengths{};
    std::array<juce::String, kSlotCount> names;
    bool fits = true;
    {
        const OrderedLock lock(locks.callback, LockRank::callback);
        size_t used = 0;
        for (int slot = 0; slot < kSlotCount && fits; ++slot)
        {
            const auto& samples = kit.sampleKit().slot(slot).samples;
            fits = used + samples.size() <= room.size();
            if (!fits)
                break;
            std::copy(samples.begin(), samples.end(), room.begin() + static_cast<std::ptrdiff_t>(used));
            lengths[static_cast<size_t>(slot)] = samples.size();
            names[static_cast<size_t>(slot)] = kit.sampleKit().slot(slot).name;
            used += samples.size();
        }
    }
    jassert(fits); // the zones never hold more than the memory
    juce::ignoreUnused(fits);

    // Everything else, the parameters included, after it.
    std::vector<SfzPad> pads;
    size_t offset = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto length = lengths[static_cast<size_t>(slot)];
        if (length == 0)
            continue;
        SfzPad pad;
        pad.slot = slot;
        pad.name = names[static_cast<size_t>(slot)];
        pad.samples.assign(room.begin() + static_cast<std::ptrdiff_t>(offset),
                           room.begin() + static_cast<std::ptrdiff_t>(offset + length));
        pad.settings = parameters.padSettings(slot);
        pads.push_back(std::move(pad));
        offset += length;
    }

    KitExportOutcome outcome;
    outcome.folder = folder;
    // Every export has one shape: its snapshot (the pads just copied), a pure function that makes
    // the files from it (sfzFolderFiles) and the one writer that writes them (writeNewFolder).
    outcome.kind = writeSfzFolder(pads, folder, writeFile);
    outcome.pads = outcome.written() ? static_cast<int>(pads.size()) : 0;
    return outcome;
}
} // namespace ostravel
