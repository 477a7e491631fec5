/*
 * Holds the kit's slots behind two kinds of access. Queries such as `copySlot` and `padTitle` take
 * the callback lock themselves, so they must not be called with it held. The overrides used by the
 * edit history, from `copySlotInto` to `swapKitName`, take no lock and rely on their caller for
 * it. Commands that change a sample pass through `edit`, which hands the work to `Edits`.
 */
#include "processor/kit/Kit.h"

#include "engine/PadName.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/history/Edits.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/sequences/Sequences.h"

namespace ostravel
{
namespace
{
// The parameters an edit of a pad's sample moves with it, in the order EditPadSide keeps them.
constexpr std::array<ParameterIds::PadMember, 3> playRegionMembers{
    ParameterIds::PadMember::start, ParameterIds::PadMember::end, ParameterIds::PadMember::loop};
} // namespace

Kit::Kit(ParameterStore& parameterStore, InstrumentLocks& instrumentLocks, Edits& instrumentEdits,
         Sequences& instrumentSequences, RenderingForm form)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , edits(instrumentEdits)
    , sequences(instrumentSequences)
{
    kit.engine().rendering = form; // the kit keeps it through every exchange of its engine
    // The sounds are placed directly in the slots and not through `edit`, so loading them records
    // no step to undo.
    loadDemoSounds();
}

bool Kit::edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
               const std::function<void()>& announce)
{
    return edits.edit(label, parts, commit, announce);
}

int Kit::segmentChosenForEditing() const noexcept
{
    return sequences.segmentChosenForEditing();
}

SampleSlot Kit::copySlot(int slot) const
{
    // The samples are copied into room made before the lock.
    SampleSlot copy;
    copy.samples = roomForOneSample();
    const OrderedLock lock(locks.callback, LockRank::callback);
    const auto& source = kit.slot(slot);
    copy.samples.assign(source.samples.begin(), source.samples.end());
    copy.name = source.name;
    copy.zone = source.zone;
    return copy;
}

int Kit::zoneUsage(int zone) const
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    return kit.zoneUsage(zone);
}

juce::String Kit::padTitle(int slot) const
{
    juce::String name;
    {
        const OrderedLock lock(locks.callback, LockRank::callback);
        if (!kit.slot(slot).isEmpty())
            name = kit.slot(slot).name;
    }
    // An empty slot and a sample without a name both give the bare pad name.
    return name.isEmpty() ? padName(slot) : padName(slot) + " " + name;
}

juce::String Kit::kitName() const
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    return kit.name();
}

std::array<float, 3> Kit::playRegion(int slot) const
{
    std::array<float, 3> normalised{};
    // Values are read in the order start, end, loop, the order `restorePlayRegion` expects back; a
    // parameter without a value reads as 0.
    for (size_t k = 0; k < playRegionMembers.size(); ++k)
        normalised[k] = parameters.normalisedValue(padParameterId(slot, playRegionMembers[k])).value_or(0.0f);
    return normalised;
}

void Kit::copySlotInto(int slot, SampleSlot& room) const
{
    // A plain copy into room made before it (no allocation, no first touch), with `stateOrder`
    // held so that no other thread changes the slot meanwhile.
    const auto& source = kit.slot(slot);
    room.samples.assign(source.samples.begin(), source.samples.end());
    room.name = source.name;
    room.zone = source.zone;
}

bool Kit::slotHolds(int slot, const SampleSlot& expected) const
{
    return kit.slot(slot) == expected;
}

// The cleared slot's buffer is handed to the caller, who can free it after unlocking so that the
// audio thread never waits for the deallocation.
std::vector<int16_t> Kit::emptySlot(int slot)
{
    return kit.clear(slot);
}

void Kit::installSlot(int slot, std::vector<int16_t>& samples, const juce::String& name, int zone)
{
    kit.install(slot, samples, name, zone);
}

juce::String Kit::kitNameAsIs() const
{
    return kit.name();
}

// Afterwards `name` holds the kit's previous name, so a second call with the same string puts it
// back.
void Kit::swapKitName(juce::String& name)
{
    kit.swapName(name);
}

// Takes normalised values, not plain ones, so what `playRegion` returned can be passed in
// unchanged.
void Kit::restorePlayRegion(int slot, const std::array<float, 3>& normalised)
{
    for (size_t k = 0; k < playRegionMembers.size(); ++k)
        parameters.moveToNormalised(padParameterId(slot, playRegionMembers[k]), normalised[k]);
}
} // namespace ostravel
