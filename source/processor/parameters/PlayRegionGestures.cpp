/*
 * Moves a pad's play region by plain values sent through the store, start before end; the reset
 * builds on the whole-sample move and sets the loop last.
 */
#include "processor/parameters/PlayRegionGestures.h"

#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
void playWholeSample(ParameterStore& parameters, int slot)
{
    parameters.setWithGesture(padParameterId(slot, ParameterIds::PadMember::start), 0.0f);
    parameters.setWithGesture(padParameterId(slot, ParameterIds::PadMember::end), 1.0f);
}

void resetPlayRegion(ParameterStore& parameters, int slot)
{
    playWholeSample(parameters, slot);
    parameters.setWithGesture(padParameterId(slot, ParameterIds::PadMember::loop), 0.0f);
}
} // namespace ostravel
