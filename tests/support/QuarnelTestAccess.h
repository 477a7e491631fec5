#pragma once

#include "processor/Quarnel.h"

// Tests read the processor's private audio-thread state through this one friend.
struct QuarnelTestAccess
{
    static auto& masterGain(Quarnel& q) { return q.masterGain; }
    static double sampleRate(const Quarnel& q) { return q.sampleRate; }
};
