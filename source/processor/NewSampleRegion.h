#pragma once

#include "processor/ParameterLayout.h"
#include "processor/Quarnel.h"

// A newly placed sample plays whole and without a loop: start 0, end 1 and loop 0, in that
// order, each sent to the host as a gesture of its own. The pad's other settings stay.
inline void resetPlayRegionForNewSample(Quarnel& processor, int slot)
{
    processor.setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::start), 0.0f);
    processor.setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::end), 1.0f);
    processor.setParameterWithGesture(padParameterId(slot, ParameterIds::PadMember::loop), 0.0f);
}
