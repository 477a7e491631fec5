#include <algorithm>
#include <vector>

#include "engine/PadName.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
void Instrument::beginCapture(int slot, bool recordNow)
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    capture.start(slot, recordNow);
}

bool Instrument::cancelInputArm() noexcept
{
    return capture.cancelArm();
}

bool Instrument::stopInputRecording() noexcept
{
    // The audio thread stops storing at its next sample; finishCapture stores what it has.
    return capture.stopRecording();
}

CaptureOutcome Instrument::finishCapture()
{
    // The capture is copied under the lock into room made before it.
    auto samples = roomForOneSample();
    int count = 0;
    int slot = 0;
    {
        // Only the message thread starts a capture, so the pad cannot change before the edit.
        const OrderedLock lock(callbackLock, LockRank::callback);
        slot = capture.targetSlot();
    }
    const bool placed = edit(
        "capture " + padName(juce::jlimit(0, kSlotCount - 1, slot)), EditParts::pad(slot),
        [&]
        {
            count = std::min(capture.finish(), kZoneCapacity);
            if (count < 1)
                return false;
            const auto& values = capture.values();
            samples.assign(values.begin(), values.begin() + count);
            return kit.store(slot, samples, "Recorded input");
        },
        [&] { resetPlayRegion(slot); });
    // `samples` now holds the slot's previous buffer (or the refused capture); it is released
    // on return, after the audio callback may run again.
    CaptureOutcome outcome;
    outcome.samples = std::max(count, 0);
    if (count < 1)
        outcome.kind = CaptureOutcome::Kind::nothingCaptured;
    else
        outcome.kind = placed ? CaptureOutcome::Kind::captured : CaptureOutcome::Kind::noRoom;
    return outcome;
}

void Instrument::settleFinishedWork()
{
    ThreadRole::expectMessageThread(__func__);
    // A capture that has finished recording is stored, and its message shown.
    if (capture.state() == CaptureState::Done)
        statusLine.set(finishCapture().message());
    // A pass of REC that has ended becomes one edit in the undo history.
    closeEndedRecordPass();
}
} // namespace ostravel
