#include "sequencer/Sequencer.h"

#include <algorithm>
#include <utility>

#include "sequencer/DemoSegment.h"

namespace ostravel
{
void Sequencer::beginBlock(bool sync, bool song, int selectedSegment, double swing) noexcept
{
    block.sync = sync;
    block.song = song;
    block.selectedSegment = std::clamp(selectedSegment, 0, kHighestSegment);
    block.swing = swing;
    // The segments may have been written since the last block.
    plainSteps.forget();
}

void Sequencer::advance(double position, double bps, bool playing, StepClockOutput& output) noexcept
{
    clock.advance(block, position, bps, playing, output);
    publishStep();
}

void Sequencer::advanceFollowable(double position, double bps, bool playing, StepClockOutput& output) noexcept
{
    clock.advanceFollowable(block, position, bps, playing, output);
    publishStep();
}

void Sequencer::publishStep() noexcept
{
    if (const int step = clock.state().currentStep; step != lastPublishedStep)
    {
        lastPublishedStep = step;
        publishedStep.exchange(step);
    }
}

void Sequencer::recordLiveHit(int slot, float velocity) noexcept
{
    if (!recordPassOpen() || slot < 0 || slot >= kSlotCount)
        return;

    const auto index = static_cast<size_t>(std::clamp(clock.state().playingSegment, 0, kHighestSegment));
    if (!passTouched[index])
    {
        (*passOriginals)[index] = (*segments)[index]; // a copy into room that exists: no allocation
        passTouched[index] = true;
        passPending.store(true);
    }
    clock.recordHit(block, slot, velocity);
    plainSteps.forget();
}

void Sequencer::makePassRoom()
{
    // Value-initialised, so every page is written here rather than on the audio thread's first
    // copy into it.
    std::call_once(passRoomMade, [this] { passOriginals = std::make_unique<SegmentStore>(); });
}

void Sequencer::toggleStepRecord()
{
    makePassRoom();
    flip(recordSwitch);
}

void Sequencer::setStepRecord(bool on)
{
    if (on)
        makePassRoom();
    recordSwitch.exchange(on);
}

bool Sequencer::recordPassOpen() const noexcept
{
    return recordSwitch.load() && clock.state().running;
}

void Sequencer::forgetRecordedPass() noexcept
{
    passTouched.fill(false);
    passPending.store(false);
}

void Sequencer::replaceSegment(int segmentIndex, const Segment& contents) noexcept
{
    const auto index = static_cast<size_t>(std::clamp(segmentIndex, 0, kHighestSegment));
    (*segments)[index] = contents;
    plainSteps.forget();
    // A pass still recording into this segment keeps only its own hits as its change.
    if (passTouched[index])
        (*passOriginals)[index] = contents;
}

const Segment& Sequencer::segment(int index) const noexcept
{
    return (*segments)[static_cast<size_t>(std::clamp(index, 0, kHighestSegment))];
}

void Sequencer::toggleStep(int segmentIndex, int slot, int step) noexcept
{
    if (slot < 0 || slot >= kSlotCount || step < 0 || step >= Segment::maxSteps)
        return;
    auto& cell =
        (*segments)[static_cast<size_t>(std::clamp(segmentIndex, 0, kHighestSegment))].cell(slot, step);
    cell = cell == 0 ? uint8_t{110} : uint8_t{0};
    plainSteps.forget();
    // A step turned off loses its detail with its hit.
    if (cell == 0)
        (*segments)[static_cast<size_t>(std::clamp(segmentIndex, 0, kHighestSegment))].detail(slot,
                                                                                              step) = {};
}

void Sequencer::clearSegment(int segmentIndex) noexcept
{
    auto& segment = (*segments)[static_cast<size_t>(std::clamp(segmentIndex, 0, kHighestSegment))];
    segment.cells.fill(0);
    segment.details.fill({});
    plainSteps.forget();
}

void Sequencer::setSegmentBars(int segmentIndex, int bars) noexcept
{
    // The clock reads the cell grid up to bars x 16 steps: a length beyond 4 bars must never be stored.
    (*segments)[static_cast<size_t>(std::clamp(segmentIndex, 0, kHighestSegment))].bars =
        std::clamp(bars, 1, kMaxBars);
}

void Sequencer::swapSegments(std::unique_ptr<SegmentStore>& other) noexcept
{
    if (other == nullptr)
        return;
    segments.swap(other);
    block.segments = segments.get();
    plainSteps.forget();
    // The pass recorded into segments that are gone.
    forgetRecordedPass();
}

void Sequencer::swapSongChain(std::vector<int>& other) noexcept
{
    // Only the contents change hands, so the block's pointer to `chain` stays valid.
    chain.swap(other);
    clock.restartChain();
    chainChanges.fetch_add(1);
}

void Sequencer::resetWithDemo() noexcept
{
    resetSegmentsWithDemo(*segments);
    plainSteps.forget();
    forgetRecordedPass();
}

void Sequencer::stopTransport() noexcept
{
    runSwitch.exchange(false);
    recordSwitch.exchange(false);
}
} // namespace ostravel
