#include <algorithm>
#include <vector>

#include "processor/capture/InputCapture.h"

#include "engine/PadName.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/ThreadRole.h"
#include "processor/history/Edits.h"
#include "processor/kit/Kit.h"
#include "processor/panel/PanelState.h"
#include "processor/parameters/PlayRegionGestures.h"

namespace ostravel
{
InputCapture::InputCapture(ParameterStore& parameterStore, InstrumentLocks& instrumentLocks,
                           Edits& instrumentEdits, Kit& instrumentKit, PanelState& instrumentPanel)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , edits(instrumentEdits)
    , kit(instrumentKit)
    , panel(instrumentPanel)
{
}

void InputCapture::beginCapture(int slot, bool recordNow)
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    capture.start(slot, recordNow);
}

bool InputCapture::cancelInputArm() noexcept
{
    return capture.cancelArm();
}

bool InputCapture::stopInputRecording() noexcept
{
    // The audio thread stops storing at its next sample; finishCapture stores what it has.
    return capture.stopRecording();
}

CaptureOutcome InputCapture::finishCapture()
{
    // The capture is copied under the lock into room made before it.
    auto samples = roomForOneSample();
    int count = 0;
    int slot = 0;
    {
        // Only the message thread starts a capture, so the pad cannot change before the edit.
        const OrderedLock lock(locks.callback, LockRank::callback);
        slot = capture.targetSlot();
    }
    const bool placed = edits.edit(
        "capture " + padName(juce::jlimit(0, kSlotCount - 1, slot)), EditParts::pad(slot),
        [&]
        {
            count = std::min(capture.finish(), kZoneCapacity);
            if (count < 1)
                return false;
            const auto& values = capture.values();
            samples.assign(values.begin(), values.begin() + count);
            return kit.sampleKit().store(slot, samples, "Recorded input");
        },
        [&] { resetPlayRegion(parameters, slot); });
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

void InputCapture::settleFinishedWork()
{
    ThreadRole::expectMessageThread(__func__);
    // A capture that has finished recording is stored, and its message shown.
    if (capture.state() == CaptureState::Done)
        panel.setStatusText(finishCapture().message());
    // A pass of REC that has ended becomes one edit in the undo history.
    edits.closeEndedRecordPass();
}
} // namespace ostravel
