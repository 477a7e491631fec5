#include "memory/CaptureRecorder.h"

#include <algorithm>
#include <cmath>

#include "memory/MemoryFormat.h"

void CaptureRecorder::prepare(double hostRate) noexcept
{
    phase = 1.0;
    // Capture always runs at speed 1: 11 kHz, or less when the host's own Nyquist limit is lower.
    designAntiAliasFilter(antiAliasCutoff(hostRate, 1.0), hostRate, filter);
}

void CaptureRecorder::restart() noexcept
{
    phase = 1.0;
    limit = kZoneCapacity;
    for (auto& section : filter)
        section.clearState();
}

void CaptureRecorder::step(double x, double hostRate, std::atomic<int>& state,
                           std::atomic<int>& count) noexcept
{
    double y = x;
    for (auto& section : filter)
        y = section.process(y);

    if (state.load() == static_cast<int>(CaptureState::Armed) &&
        std::abs(y) >= static_cast<double>(threshold))
        state.exchange(static_cast<int>(CaptureState::Recording));

    if (state.load() != static_cast<int>(CaptureState::Recording))
        return;

    // Drop-sample decimation: the value stored is the filtered input at the host sample where
    // the phase reaches 1; nothing is interpolated.
    if (phase >= 1.0)
    {
        phase -= 1.0;
        const int stored = count.load();
        if (stored >= 0 && stored < limit)
        {
            buffer[static_cast<size_t>(stored)] = quantizeTo12Bit(y);
            count.exchange(stored + 1);
        }
        if (count.load() >= limit)
            state.exchange(static_cast<int>(CaptureState::Done));
    }
    phase += kMemoryRate / hostRate;
}
