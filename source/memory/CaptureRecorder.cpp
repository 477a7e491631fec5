#include "memory/CaptureRecorder.h"

#include <algorithm>
#include <cmath>

#include "memory/MemoryFormat.h"

namespace ostravel
{
void CaptureRecorder::prepare(double hostRate) noexcept
{
    phase = 1.0;
    // Capture always runs at speed 1: 11 kHz, or less when the host's own Nyquist limit is lower.
    designAntiAliasFilter(antiAliasCutoff(hostRate, 1.0), hostRate, filter);
}

void CaptureRecorder::start(int slot, bool recordNow) noexcept
{
    phase = 1.0;
    limit = kZoneCapacity;
    for (auto& section : filter)
        section.clearState();
    slotValue.store(slot);
    countValue.store(0);
    stateValue.store(recordNow ? CaptureState::Recording : CaptureState::Armed);
}

int CaptureRecorder::finish() noexcept
{
    if (!transition(CaptureState::Done, CaptureState::Idle))
        return 0;
    return countValue.load();
}

void CaptureRecorder::step(double x, double hostRate) noexcept
{
    double y = x;
    for (auto& section : filter)
        y = section.process(y);

    // A cancel that lands between the load and the exchange wins: the exchange then fails.
    if (state() == CaptureState::Armed && std::abs(y) >= static_cast<double>(threshold))
        transition(CaptureState::Armed, CaptureState::Recording);

    if (state() != CaptureState::Recording)
        return;

    // Drop-sample decimation: the value stored is the filtered input at the host sample where
    // the phase reaches 1; nothing is interpolated.
    if (phase >= 1.0)
    {
        phase -= 1.0;
        const int stored = countValue.load();
        if (stored >= 0 && stored < limit)
        {
            buffer[static_cast<size_t>(stored)] = quantizeTo12Bit(y);
            countValue.store(stored + 1);
        }
        if (countValue.load() >= limit)
            transition(CaptureState::Recording, CaptureState::Done);
    }
    phase += kMemoryRate / hostRate;
}
} // namespace ostravel
