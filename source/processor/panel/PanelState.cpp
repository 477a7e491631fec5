/*
 * Copies what the editor shows out of the kit, the sequencer, the capture and the renderer into
 * plain snapshots, and sends pad hits the other way, from the panel to the renderer. Both fill
 * methods read the shared machine state in a single hold of the callback lock, so the values
 * belong together, and leave the painting to their caller. The selected pad ties the two
 * directions together: a normal hit moves it, the snapshots describe it, and a multi-mode hit
 * plays it.
 */
#include "processor/panel/PanelState.h"

#include "engine/PlayRange.h"
#include "memory/CaptureRecorder.h"
#include "memory/SampleKit.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/audio/BlockRenderer.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/sequences/Sequences.h"

namespace ostravel
{
PanelState::PanelState(ParameterStore& parameterStore, InstrumentLocks& instrumentLocks,
                       const Kit& instrumentKit, const Sequences& instrumentSequences,
                       const CaptureRecorder& instrumentCapture, BlockRenderer& blockRenderer)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , kit(instrumentKit)
    , sequences(instrumentSequences)
    , capture(instrumentCapture)
    , renderer(blockRenderer)
{
}

// Works in three stages: copy under the callback lock, scan the waveform where `order` allows it,
// then read what needs no callback lock. The scan fills as many columns as `panel` was made with.
void PanelState::fillPanelSnapshot(EditorSnapshot::Panel& panel) const
{
    // The slots change only under stateOrder and the audio thread only reads them, so with
    // stateOrder held the waveform is scanned after the callback lock. It is only tried, never
    // waited for: a save or restore on another thread may hold it for long, and the panel must
    // never wait on that thread (nor on whatever it waits for); then the scan stays in the lock.
    const juce::ScopedTryLock order(locks.stateOrder);
    // Outlives the callback lock's scope below. It is dereferenced there only while `order` is
    // held, because otherwise the slot could change as soon as the callback lock is released.
    const SampleSlot* selected = nullptr;
    {
        const OrderedLock lock(locks.callback, LockRank::callback);

        // Read once, so that the name, length, waveform and settings all describe the same pad
        // even if another thread selects a different one meanwhile.
        const int s = selection.pad();
        const auto& slot = kit.sampleKit().slot(s);
        selected = &slot;
        panel.slot = s;
        panel.name = slot.name;
        panel.kitName = kit.sampleKit().name();
        panel.zone = slot.zone;
        panel.length = static_cast<int>(slot.samples.size());

        // For an empty slot the columns, the play range and the reverse flag keep what an earlier
        // fill left there, so a reader must check `length` first.
        if (panel.length > 0)
        {
            if (!order.isLocked())
                computeWaveformColumns(slot.samples.data(), panel.length, panel.columnLowest,
                                       panel.columnHighest);
            const auto settings = parameters.padSettings(s);
            panel.playRange = computePlayRange(settings.start, settings.end, settings.loop, panel.length);
            panel.reverse = settings.reverse;
        }

        for (int zone = 0; zone < kZoneCount; ++zone)
            panel.zoneUsage[static_cast<size_t>(zone)] = kit.sampleKit().zoneUsage(zone);

        // `panel.voices` has kVoiceCount entries and is indexed by the engine's own count, so the
        // engine must not have more voices than that.
        const auto& voices = kit.sampleKit().engine().voices;
        for (size_t v = 0; v < voices.size(); ++v)
            panel.voices[v] = {voices[v].pad, voices[v].active, voices[v].time, voices[v].starts};
        panel.bank = selection.bank();

        const auto& sequencer = sequences.sequencer();
        const auto& clock = sequencer.clockState();
        const auto& chain = sequencer.songChain();
        const bool songPlays = sequencer.followsSong() && clock.running && !chain.empty();
        // The remainder keeps the entry inside the chain: index 5 in a chain of 4 shows entry 1.
        // The empty test in `songPlays` keeps the divisor from being 0.
        panel.songEntry = songPlays ? clock.chainIndex % static_cast<int>(chain.size()) : -1;
        panel.songLength = static_cast<int>(chain.size());
        panel.playingSegment = clock.playingSegment;
    }
    if (order.isLocked() && panel.length > 0)
        computeWaveformColumns(selected->samples.data(), panel.length, panel.columnLowest,
                               panel.columnHighest);

    // Atomics and the status line's own lock: no callback lock needed.
    panel.currentStep = sequences.currentStep();
    panel.mixPeak = renderer.mixPeak();
    panel.statusText = statusLine.get();
}

void PanelState::fillLightsSnapshot(EditorSnapshot::Lights& lights, int bank, int barPage) const
{
    // A bank or bar page out of range (a box with nothing selected gives 0) shows the nearest
    // one rather than reading outside the segment's cells.
    bank = juce::jlimit(0, kBankCount - 1, bank);
    barPage = juce::jlimit(1, kMaxBars, barPage);
    const OrderedLock lock(locks.callback, LockRank::callback);

    lights.bank = bank;
    lights.currentBank = selection.bank();
    // The selection stores whatever number it is given, and this one indexes the segment's cells
    // below, so it is limited here.
    lights.selectedPad = juce::jlimit(0, kSlotCount - 1, selection.pad());
    // Slots run through the banks in order: with 8 pads per bank, bank 1 and i = 5 name slot 13.
    for (int i = 0; i < kPadsPerBank; ++i)
        lights.padNames[static_cast<size_t>(i)] = kit.sampleKit().slot(bank * kPadsPerBank + i).name;

    lights.segment = sequences.segmentChosenForEditing();
    const auto& segment = sequences.sequencer().segment(lights.segment);
    lights.segmentBars = segment.bars;
    for (int j = 0; j < kStepsPerBar; ++j)
    {
        // Bar pages count from 1 and steps from 0, so page 1 begins at step 0 and page 3 at 2 *
        // kStepsPerBar.
        const int step = (barPage - 1) * kStepsPerBar + j;
        const auto value = segment.cell(lights.selectedPad, step);
        lights.stepsLit[static_cast<size_t>(j)] = value != 0;
        lights.stepVelocities[static_cast<size_t>(j)] = value;
        lights.stepsWithDetail[static_cast<size_t>(j)] =
            value != 0 && !segment.detail(lights.selectedPad, step).isPlain();
    }
    for (int i = 0; i < kPadsPerBank; ++i)
        for (int j = 0; j < kStepsPerBar; ++j)
            lights.bankCells[static_cast<size_t>(i)][static_cast<size_t>(j)] =
                segment.cell(bank * kPadsPerBank + i, (barPage - 1) * kStepsPerBar + j);

    // The request alone lights it, before any step is reported, and a current step keeps it lit
    // after the request has gone.
    lights.runLit = sequences.runRequested() || sequences.currentStep() >= 0;
    lights.recordLit = sequences.stepRecordOn();

    // Read once, so that the two capture lights come from the same state and can't both be lit.
    const auto state = capture.state();
    lights.armInputLit = state == CaptureState::Armed;
    lights.recInputLit = state == CaptureState::Recording;
    lights.padMode = selection.mode();
    lights.songChainVersion = sequences.songChainVersion();
}

void PanelState::selectPadMode(int mode) noexcept
{
    // Limited before the cast, so that 7 selects mode 2 and -1 selects mode 0.
    selection.selectMode(static_cast<PadPlayMode>(juce::jlimit(0, 2, mode)));
}

void PanelState::postPadHit(int slot) noexcept
{
    // A slot outside the kit changes neither the selection nor the queue.
    if (slot < 0 || slot >= kSlotCount)
        return;

    selection.selectPad(slot);
    renderer.queuePadHit(slot, 1.0f);
}

void PanelState::playSelectedPadAs(int padIndex, PadPlayMode mode)
{
    // Read once and checked again, since selectPad accepts any number. `padIndex` does not choose
    // the pad here; it only goes into the settings for this hit.
    const int slot = selection.pad();
    if (slot < 0 || slot >= kSlotCount)
        return;

    renderer.playNow(slot, multiModeSettings(parameters.padSettings(slot), mode, padIndex));
}
} // namespace ostravel
