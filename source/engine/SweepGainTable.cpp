#include "engine/SweepGainTable.h"

#include "engine/DynamicFilter.h"
#include "engine/MachineConstants.h"

namespace ostravel
{
std::vector<double> SweepGainTable::makeRoom()
{
    return std::vector<double>(static_cast<size_t>(capacity));
}

void SweepGainTable::installRoom(std::vector<double>& room) noexcept
{
    gains.swap(room);
    filled = 0;
}

double SweepGainTable::stageGain(int tick, double time, float cutoffHz, float filterDecay,
                                 double sampleRate) noexcept
{
    if (cutoffHz != madeForCutoff || filterDecay != madeForDecay || sampleRate != madeForRate)
    {
        filled = 0;
        madeForCutoff = cutoffHz;
        madeForDecay = filterDecay;
        madeForRate = sampleRate;
    }

    if (tick >= 0 && tick < filled)
        return gains[static_cast<size_t>(tick)];

    const double gain = dynamicStageGain(dynamicCutoff(time, cutoffHz, filterDecay, sampleRate), sampleRate);
    // Entries are added in tick order, so a sweep that began before the settings changed does
    // not leave gaps: it is computed directly until its voice starts again.
    if (tick == filled && static_cast<size_t>(tick) < gains.size())
    {
        gains[static_cast<size_t>(tick)] = gain;
        ++filled;
    }
    return gain;
}

double SweepFollower::stageGain(double time, float cutoffHz, float filterDecay, double sampleRate,
                                SweepGainTable& table) noexcept
{
    const bool sameSettings = cutoffHz == lastCutoff && filterDecay == lastDecay && sampleRate == lastRate;
    if (valid && time == lastTime && sameSettings)
        return lastGain;

    int tick = -1;
    if (time == 0.0)
        tick = 0;
    else if (lastTick >= 0 && time == lastTime)
        tick = lastTick;
    else if (lastTick >= 0 && lastTick < SweepGainTable::capacity && time == lastTime + kTickSeconds)
        tick = lastTick + 1; // past the table the count stops: those ticks are computed directly

    lastTime = time;
    lastTick = tick;
    lastCutoff = cutoffHz;
    lastDecay = filterDecay;
    lastRate = sampleRate;
    lastGain = table.stageGain(tick, time, cutoffHz, filterDecay, sampleRate);
    valid = true;
    return lastGain;
}
} // namespace ostravel
