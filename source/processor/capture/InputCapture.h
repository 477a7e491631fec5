#pragma once

#include "memory/CaptureRecorder.h"
#include "memory/CaptureState.h"
#include "processor/CaptureOutcome.h"

namespace ostravel
{
class Edits;
class Kit;
class PanelState;
class ParameterStore;
struct InstrumentLocks;

// The input capture: the recorder the audio callback feeds (`CaptureRecorder`), with ARM INPUT,
// REC INPUT and the store of a finished recording onto its pad (one edit).
//
// Threads: `cancelInputArm`, `stopInputRecording` and the state lock-free on any thread; the
// rest on any thread but the audio thread; `recorder` is the audio renderer's and a restore's
// access, with the callback lock held.
class InputCapture
{
public:
    InputCapture(ParameterStore& parameters, InstrumentLocks& locks, Edits& edits, Kit& kit,
                 PanelState& panel);

    // A new capture into `slot`: armed (waits for the threshold) or recording at once.
    void beginCapture(int slot, bool recordNow);
    // The panel's ARM INPUT and REC INPUT switches, lock-free: an armed capture goes back to
    // idle, a running recording is marked done for `settleFinishedWork` to store. Each says
    // whether it found the capture in the state it leaves.
    bool cancelInputArm() noexcept;
    bool stopInputRecording() noexcept;
    // Stores a finished recording. One edit.
    CaptureOutcome finishCapture();
    // Stores a capture that has finished (its message on the status line) and takes a REC pass
    // that has ended into the history. The processor's own timer does it on the message thread,
    // with or without a panel; the panel's refresh also asks for it, so that what it shows next
    // is already settled.
    void settleFinishedWork();
    CaptureState captureState() const noexcept { return capture.state(); }
    int capturedCount() const noexcept { return capture.storedCount(); }

    CaptureRecorder& recorder() noexcept { return capture; }

private:
    ParameterStore& parameters;
    InstrumentLocks& locks;
    Edits& edits;
    Kit& kit;
    PanelState& panel;
    CaptureRecorder capture;
};
} // namespace ostravel
