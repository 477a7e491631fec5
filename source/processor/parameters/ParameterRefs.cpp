/*
 * Looks up every parameter's raw value by its ID once and keeps the pointers, so that later reads
 * need no search. The constructor resolves the globals in its initialiser list and then the eight
 * members of each pad. The pointers are not owned: whatever the resolver draws them from must
 * outlive this object.
 */
#include "processor/parameters/ParameterRefs.h"

#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
namespace
{
std::atomic<float>* resolve(const ParameterRefs::Resolver& state, const juce::String& id)
{
    // The assertion acts in debug builds only, and the pointer is returned as it came.
    auto* value = state(id);
    // Every ID used here comes from the same table as the layout; a miss is a programming error.
    jassert(value != nullptr);
    return value;
}
} // namespace

ParameterRefs::ParameterRefs(const Resolver& state)
    : master(resolve(state, ParameterIds::master))
    , input(resolve(state, ParameterIds::input))
    , tempo(resolve(state, ParameterIds::tempo))
    , pattern(resolve(state, ParameterIds::pattern))
    , swing(resolve(state, ParameterIds::swing))
    , sync(resolve(state, ParameterIds::sync))
    , song(resolve(state, ParameterIds::song))
    , dynamics(resolve(state, ParameterIds::dynamics))
    , filters(resolve(state, ParameterIds::filters))
    , directRaw(resolve(state, ParameterIds::directRaw))
    , allocate(resolve(state, ParameterIds::allocate))
    , cutoff(resolve(state, ParameterIds::cutoff))
    , resonance(resolve(state, ParameterIds::resonance))
    , fdecay(resolve(state, ParameterIds::fdecay))
    , speed(resolve(state, ParameterIds::speed))
{
    using ParameterIds::PadMember;
    // Composes 256 ID strings, such as "p13_out" for slot 13, which is work for construction and
    // not for the audio callback.
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        auto& pad = pads[static_cast<size_t>(slot)];
        pad.level = resolve(state, padParameterId(slot, PadMember::level));
        pad.tune = resolve(state, padParameterId(slot, PadMember::tune));
        pad.decay = resolve(state, padParameterId(slot, PadMember::decay));
        pad.out = resolve(state, padParameterId(slot, PadMember::out));
        pad.start = resolve(state, padParameterId(slot, PadMember::start));
        pad.end = resolve(state, padParameterId(slot, PadMember::end));
        pad.loop = resolve(state, padParameterId(slot, PadMember::loop));
        pad.reverse = resolve(state, padParameterId(slot, PadMember::reverse));
    }
}
} // namespace ostravel
