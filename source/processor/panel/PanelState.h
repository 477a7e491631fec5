#pragma once

#include <juce_core/juce_core.h>

#include "engine/PadPlayMode.h"
#include "processor/panel/EditorSnapshot.h"
#include "processor/panel/PanelSelection.h"
#include "processor/panel/StatusLine.h"

namespace ostravel
{
class BlockRenderer;
class CaptureRecorder;
class Kit;
class ParameterStore;
class Sequences;
struct InstrumentLocks;

// The panel's side of the instrument: what it has selected (bank, pad, pad mode), its status
// line, the pads it plays, and the two snapshots its refresh paints from.
//
// Threads: the selection and the pad hits lock-free on any thread; the status line under its
// own short lock; the snapshots on any thread but the audio thread, each taking the callback
// lock once.
class PanelState
{
public:
    PanelState(ParameterStore& parameters, InstrumentLocks& locks, const Kit& kit, const Sequences& sequences,
               const CaptureRecorder& capture, BlockRenderer& renderer);

    // What the panel paints, filled under the callback lock; drawing happens after it is released.
    void fillPanelSnapshot(EditorSnapshot::Panel& panel) const;
    // What the periodic refresh shows for `bank` and the step grid's bar page (1..4).
    void fillLightsSnapshot(EditorSnapshot::Lights& lights, int bank, int barPage) const;

    void selectBank(int bank) noexcept { selection.selectBank(bank); }
    void selectPad(int slot) noexcept { selection.selectPad(slot); }
    void selectPadMode(int mode) noexcept;
    int currentBank() const noexcept { return selection.bank(); }
    int selectedPad() const noexcept { return selection.pad(); }
    PadPlayMode padMode() const noexcept { return selection.mode(); }

    void setStatusText(juce::String message) { statusLine.set(std::move(message)); }
    juce::String statusText() const { return statusLine.get(); }

    // A NORMAL hit: `slot` becomes the selected pad and is queued for the next block at full
    // velocity.
    void postPadHit(int slot) noexcept;
    // A multi-mode hit on pad `padIndex` (0..7): the selected pad plays at once, under the lock,
    // with the mode's tuning or level; an empty slot plays nothing.
    void playSelectedPadAs(int padIndex, PadPlayMode mode);

private:
    ParameterStore& parameters;
    InstrumentLocks& locks;
    const Kit& kit;
    const Sequences& sequences;
    const CaptureRecorder& capture;
    BlockRenderer& renderer;

    PanelSelection selection;
    StatusLine statusLine{"Original synthesized demo kit. Banks B-D are ready for your samples."};
};
} // namespace ostravel
