#pragma once

#include "sequencer/StepClock.h"

namespace ostravel
{
// Tests place the clock at a given position or chain entry through this one friend.
struct StepClockTestAccess
{
    static StepClock::State& state(StepClock& clock) { return clock.s; }
};
} // namespace ostravel
