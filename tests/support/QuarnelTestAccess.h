#pragma once

#include "processor/Quarnel.h"
#include "support/StepClockTestAccess.h"

// Tests read the processor's private audio-thread state through this one friend.
struct QuarnelTestAccess
{
    static auto& masterGain(Quarnel& q) { return q.masterGain; }
    static double sampleRate(const Quarnel& q) { return q.sampleRate; }
    static auto& padSettings(Quarnel& q) { return q.padSettings; }
    static int selectedSegment(const Quarnel& q) { return q.clockBlock.selectedSegment; }
    static double swingAmount(const Quarnel& q) { return q.clockBlock.swing; }
    static float inputGain(const Quarnel& q) { return q.inputGain; }
    static bool directRawFlag(const Quarnel& q) { return q.directRawFlag; }
    static bool dynamicsFlag(const Quarnel& q) { return q.dynamicsFlag; }
    static int& chainIndex(Quarnel& q) { return StepClockTestAccess::state(q.stepClock).chainIndex; }
    static bool& clockRunning(Quarnel& q) { return StepClockTestAccess::state(q.stepClock).running; }
    static double& beatPosition(Quarnel& q) { return StepClockTestAccess::state(q.stepClock).beatPosition; }
    static int& playingSegment(Quarnel& q) { return StepClockTestAccess::state(q.stepClock).playingSegment; }
    static bool& syncFlag(Quarnel& q) { return q.clockBlock.sync; }
    static bool& songFlag(Quarnel& q) { return q.clockBlock.song; }
    static void setSelectedSegment(Quarnel& q, int segment) { q.clockBlock.selectedSegment = segment; }
    static bool stateRestored(const Quarnel& q) { return q.stateRestored; }
};
