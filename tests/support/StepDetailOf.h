#pragma once

#include <cstdint>

#include "sequencer/StepDetail.h"

namespace ostravel
{
// A cell's detail from plain numbers: chance in percent, repeats, nudge in ticks.
inline StepDetail stepDetailOf(int chance, int repeats, int nudge)
{
    StepDetail detail;
    detail.chance = static_cast<uint8_t>(chance);
    detail.repeats = static_cast<uint8_t>(repeats);
    detail.nudge = static_cast<int8_t>(nudge);
    return detail;
}
} // namespace ostravel
