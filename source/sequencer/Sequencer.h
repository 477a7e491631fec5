#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sequencer/Segment.h"
#include "sequencer/StepClock.h"

namespace ostravel
{
// The step sequencer as one owned part: the hundred segments, the song chain, the step clock and
// the transport switches. Its owner wires it to the voices and takes the callback lock.
//
// Threads:
// - the segments, the chain and the clock: the audio thread, and any other thread that holds
//   the owner's callback lock (its message-thread and host-thread commands);
// - the RUN and REC switches and the last step played: atomics, any thread, no lock.
//
// A pass of REC (the clock running with REC on) writes live hits into the segments from the
// audio thread. So that the pass can be taken back as one edit, the first hit into a segment
// keeps a copy of that segment as it was (into room made at construction), and the owner takes
// the pass, the segments it touched before and after, under the lock.
class Sequencer
{
public:
    Sequencer() = default;

    // --- Audio thread, callback lock held --------------------------------------------------------
    // The block's parameter snapshot: host sync, song mode, the selected segment, the swing.
    void beginBlock(bool sync, bool song, int selectedSegment, double swing) noexcept;
    bool followsHost() const noexcept { return block.sync; }
    // Whether the block plays the song chain (SONG on) rather than the selected segment.
    bool followsSong() const noexcept { return block.song; }

    // One output sample of the clock; the last step played is published when it changes.
    void advance(double position, double bps, bool playing, StepClockOutput& output) noexcept;
    // The same for a position and pace the caller has found followable (StepClock::advanceFollowable).
    void advanceFollowable(double position, double bps, bool playing, StepClockOutput& output) noexcept;
    // A live hit, written into the playing segment while the clock runs and REC is on.
    void recordLiveHit(int slot, float velocity) noexcept;
    // The clock's own state (its running position, running flag, playing segment, chain place).
    const StepClock::State& clockState() const noexcept { return clock.state(); }
    // Back to the stopped state at beat 0, as for a new sample rate.
    void resetClock() noexcept { clock.reset(); }
    // The rate the clock runs at, which turns a segment's humanize from milliseconds into beats.
    void setSampleRate(double rate) noexcept { block.sampleRate = rate; }

    // --- Callback lock held (any thread but the audio thread for the commands) -------------------
    const Segment& segment(int index) const noexcept;
    const std::vector<int>& songChain() const noexcept { return chain; }
    void toggleStep(int segmentIndex, int slot, int step) noexcept;
    void clearSegment(int segmentIndex) noexcept;
    void setSegmentBars(int segmentIndex, int bars) noexcept;
    // Exchanges the whole store with `other` (made before the lock): two pointers, in constant
    // time however much the segments hold; the chain, the clock and the switches stay.
    void swapSegments(std::unique_ptr<SegmentStore>& other) noexcept;
    // Exchanges the chain with `other` (never empty) and starts it over at its first entry.
    void swapSongChain(std::vector<int>& other) noexcept;
    // Every segment empty with one bar, and the demo rhythm in segment 0.
    void resetWithDemo() noexcept;
    // Puts `contents` into one segment (an undone or redone edit).
    void replaceSegment(int segmentIndex, const Segment& contents) noexcept;

    // Whether REC is on while the clock runs: a pass that may still record.
    bool recordPassOpen() const noexcept;
    // Calls `visit(index, before, now)` for each segment the current pass has recorded into, in
    // order, and starts the pass's record afresh.
    template <typename Visit>
    void takeRecordedPass(Visit&& visit)
    {
        for (int index = 0; index < kSegmentCount; ++index)
        {
            const auto i = static_cast<size_t>(index);
            if (passTouched[i])
                visit(index, (*passOriginals)[i], (*segments)[i]);
        }
        forgetRecordedPass();
    }

    // --- Any thread, lock-free ---------------------------------------------------------------------
    // Whether a pass has recorded anything not yet taken (a hint: read again under the lock).
    bool recordedPassPending() const noexcept { return passPending.load(); }

    // Each toggle is one atomic step from the value it found: two at once never lose one.
    void toggleRun() noexcept { flip(runSwitch); }
    // Switching REC on makes the room the pass's originals are kept in if the instrument has not
    // prepared to play yet (any thread but the audio thread, no lock held).
    void toggleStepRecord();
    void setRunRequested(bool on) noexcept { runSwitch.exchange(on); }
    void setStepRecord(bool on);
    // RUN and REC off.
    void stopTransport() noexcept;
    bool runRequested() const noexcept { return runSwitch.load(); }
    bool stepRecordOn() const noexcept { return recordSwitch.load(); }

    // The room a pass of REC keeps the segments it records into as they were: made once, when
    // the instrument first prepares to play or REC is first switched on, whichever comes first
    // (never by the audio thread, and with no lock held), and kept. The audio thread reads it
    // only while REC is on. An instance that never plays (a host's scan) never makes it.
    void makePassRoom();
    int currentStep() const noexcept { return publishedStep.load(); }
    // Counts the replacements of the song chain, so a view can tell that the chain it shows is
    // no longer the one in place.
    std::uint32_t songChainVersion() const noexcept { return chainChanges.load(); }

private:
    // On the heap, so that a restore exchanges the hundred segments without copying them under
    // the lock. Never null.
    std::unique_ptr<SegmentStore> segments = std::make_unique<SegmentStore>();
    std::vector<int> chain{0};
    StepClock clock;
    // Forgotten at every block and whenever a segment is written.
    PlainSteps plainSteps;
    StepClockBlock block{false, false, 0, 0.58, segments.get(), &chain, 48000.0, &plainSteps};

    std::atomic<bool> runSwitch{false};
    std::atomic<bool> recordSwitch{false};
    std::atomic<int> publishedStep{-1};
    std::atomic<std::uint32_t> chainChanges{0};
    int lastPublishedStep = -1; // audio thread only: the shared value is touched only on a change

    // The last step played, shared when it has changed since the last sample.
    void publishStep() noexcept;
    // The current pass of REC: each segment it recorded into, as it was before (under the lock).
    void forgetRecordedPass() noexcept;
    static void flip(std::atomic<bool>& value) noexcept
    {
        bool seen = value.load();
        while (!value.compare_exchange_weak(seen, !seen))
        {
        }
    }
    std::unique_ptr<SegmentStore> passOriginals;
    std::once_flag passRoomMade;
    std::array<bool, kSegmentCount> passTouched{};
    std::atomic<bool> passPending{false};

    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;
};
} // namespace ostravel
