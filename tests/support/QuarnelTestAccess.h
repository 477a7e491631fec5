#pragma once

#include "processor/Quarnel.h"

// Tests read the processor's private audio-thread state through this one friend.
struct QuarnelTestAccess
{
    static auto& masterGain(Quarnel& q) { return q.masterGain; }
    static double sampleRate(const Quarnel& q) { return q.sampleRate; }
    static auto& padSettings(Quarnel& q) { return q.padSettings; }
    static int selectedSegment(const Quarnel& q) { return q.selectedSegment; }
    static double swingAmount(const Quarnel& q) { return q.swingAmount; }
    static float inputGain(const Quarnel& q) { return q.inputGain; }
    static bool directRawFlag(const Quarnel& q) { return q.directRawFlag; }
    static bool dynamicsFlag(const Quarnel& q) { return q.dynamicsFlag; }
    static int& chainIndex(Quarnel& q) { return q.chainIndex; }
    static bool& clockRunning(Quarnel& q) { return q.clockRunning; }
    static double& beatPosition(Quarnel& q) { return q.beatPosition; }
    static int& playingSegment(Quarnel& q) { return q.playingSegment; }
    static bool& syncFlag(Quarnel& q) { return q.syncFlag; }
    static bool& songFlag(Quarnel& q) { return q.songFlag; }
    static void setSelectedSegment(Quarnel& q, int segment) { q.selectedSegment = segment; }
    static bool stateRestored(const Quarnel& q) { return q.stateRestored; }
};
