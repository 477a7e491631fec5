#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/BiquadSection.h"
#include "memory/CaptureState.h"
#include "memory/MemoryLayout.h"

// The audio-thread half of input capture: the host-rate signal passes a sixth-order anti-alias
// low-pass, arms the recording when it reaches the threshold, and is decimated by dropping
// samples to the memory rate and quantised to 12 bits into a fixed buffer of one zone.
//
// The capture state and the count of stored values are atomics that the editor reads and
// writes without the lock (cancel, stop), so the recorder works on the caller's atomics instead
// of owning them. Everything else here is touched only under the processor's callback lock.
class CaptureRecorder
{
public:
    // About -36 dB full scale, on the filtered signal.
    static constexpr float kThreshold = 0.015f;

    // A new host rate: the filter is designed for it (state cleared) and the decimation phase
    // starts over. A capture in progress keeps its state, count and buffer.
    void prepare(double hostRate) noexcept;

    // A new capture: phase 1 (the first recorded host sample is stored), room for one zone,
    // filter state cleared. The coefficients stay as prepare() set them.
    void restart() noexcept;

    // One host sample, while armed or recording. Allocates and locks nothing.
    void step(double x, double hostRate, std::atomic<int>& state, std::atomic<int>& count) noexcept;

    // The stored values; only the first `count` of them belong to the current capture.
    const std::array<int16_t, kZoneCapacity>& values() const noexcept { return buffer; }

private:
    std::array<int16_t, kZoneCapacity> buffer{};
    int limit = kZoneCapacity;
    float threshold = kThreshold;
    double phase = 1.0;
    std::array<BiquadSection, 3> filter{}; // passes the signal unchanged until prepare()
};
