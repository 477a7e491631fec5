#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/BiquadSection.h"
#include "memory/CaptureState.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
// Input capture: the host-rate signal passes a sixth-order anti-alias low-pass, arms the
// recording when it reaches the threshold, and is decimated by dropping samples to the memory
// rate and quantised to 12 bits into a fixed buffer of one zone.
//
// Threads: the state, the stored count and the target slot are atomics that any thread reads.
// Every change of the state is a compare-exchange from the one state it leaves, so two threads
// can never both win a transition: a cancelled arm stays cancelled even when the threshold is
// reached at the same moment. The buffer, the filter and the phase are touched by the audio
// thread (`step`) and by the owner's commands that hold its callback lock (`prepare`, `start`,
// `finish`, `abandon`).
class CaptureRecorder
{
public:
    // About -36 dB full scale, on the filtered signal.
    static constexpr float kThreshold = 0.015f;

    // --- Callback lock held ------------------------------------------------------------------
    // A new host rate: the filter is designed for it (state cleared) and the decimation phase
    // starts over. A capture in progress keeps its state, count and buffer.
    void prepare(double hostRate) noexcept;

    // A new capture into `slot`, dropping whatever an earlier one armed, recorded or left
    // unfinished: phase 1 (the first recorded host sample is stored), room for one zone, filter
    // state cleared, then Armed (waiting for the threshold) or Recording.
    void start(int slot, bool recordNow) noexcept;

    // Done to Idle: the stored values are this many (0 when the capture was not Done).
    int finish() noexcept;

    // Any state to Idle, the buffer left as it is (a restored kit ends every capture).
    void abandon() noexcept { stateValue.store(CaptureState::Idle); }

    // --- Any thread, lock-free -----------------------------------------------------------------
    // Armed to Idle; false when the capture was not armed (it may have just started recording).
    bool cancelArm() noexcept { return transition(CaptureState::Armed, CaptureState::Idle); }
    // Recording to Done; the owner stores what was recorded. False when it was not recording.
    bool stopRecording() noexcept { return transition(CaptureState::Recording, CaptureState::Done); }

    CaptureState state() const noexcept { return stateValue.load(); }
    bool isListening() const noexcept
    {
        const auto now = state();
        return now == CaptureState::Armed || now == CaptureState::Recording;
    }
    int storedCount() const noexcept { return countValue.load(); }
    int targetSlot() const noexcept { return slotValue.load(); }

    // --- Audio thread --------------------------------------------------------------------------
    // One host sample, while armed or recording. Allocates and locks nothing.
    void step(double x, double hostRate) noexcept;

    // The stored values; only the first `storedCount()` of them belong to the current capture.
    // Read under the callback lock.
    const std::array<int16_t, kZoneCapacity>& values() const noexcept { return buffer; }

private:
    bool transition(CaptureState from, CaptureState to) noexcept
    {
        return stateValue.compare_exchange_strong(from, to);
    }

    std::atomic<CaptureState> stateValue{CaptureState::Idle};
    std::atomic<int> countValue{0};
    std::atomic<int> slotValue{0};

    std::array<int16_t, kZoneCapacity> buffer{};
    int limit = kZoneCapacity;
    float threshold = kThreshold;
    double phase = 1.0;
    std::array<BiquadSection, 3> filter{}; // passes the signal unchanged until prepare()
};
} // namespace ostravel
