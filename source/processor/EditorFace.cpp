#include "processor/Instrument.h"

namespace ostravel
{
// The editor's whole view of the processor: two snapshot fills that each take the callback
// lock once, and the switches the editor's selectors and transport buttons flip.

void Instrument::fillPanelSnapshot(EditorSnapshot::Panel& panel) const
{
    // The slots change only under stateOrder and the audio thread only reads them, so with
    // stateOrder held the waveform is scanned after the callback lock. It is only tried, never
    // waited for: a save or restore on another thread may hold it for long, and the panel must
    // never wait on that thread (nor on whatever it waits for); then the scan stays in the lock.
    const juce::ScopedTryLock order(stateOrder);
    const SampleSlot* selected = nullptr;
    {
        const OrderedLock lock(callbackLock, LockRank::callback);

        const int s = selection.pad();
        const auto& slot = kit.slot(s);
        selected = &slot;
        panel.slot = s;
        panel.name = slot.name;
        panel.kitName = kit.name();
        panel.zone = slot.zone;
        panel.length = static_cast<int>(slot.samples.size());

        if (panel.length > 0)
        {
            if (!order.isLocked())
                computeWaveformColumns(slot.samples.data(), panel.length, panel.columnLowest,
                                       panel.columnHighest);
            const auto settings = readPadSettings(s);
            panel.playRange = computePlayRange(settings.start, settings.end, settings.loop, panel.length);
            panel.reverse = settings.reverse;
        }

        for (int zone = 0; zone < kZoneCount; ++zone)
            panel.zoneUsage[static_cast<size_t>(zone)] = kit.zoneUsage(zone);
    }
    if (order.isLocked() && panel.length > 0)
        computeWaveformColumns(selected->samples.data(), panel.length, panel.columnLowest,
                               panel.columnHighest);

    // Atomics and the status line's own lock: no callback lock needed.
    panel.currentStep = sequencer.currentStep();
    panel.mixPeak = meterPeak.load();
    panel.statusText = statusLine.get();
}

juce::String Instrument::kitName() const
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    return kit.name();
}

void Instrument::fillLightsSnapshot(EditorSnapshot::Lights& lights, int bank, int barPage) const
{
    // A bank or bar page out of range (a box with nothing selected gives 0) shows the nearest
    // one rather than reading outside the segment's cells.
    bank = juce::jlimit(0, kBankCount - 1, bank);
    barPage = juce::jlimit(1, kMaxBars, barPage);
    const OrderedLock lock(callbackLock, LockRank::callback);

    lights.bank = bank;
    lights.currentBank = selection.bank();
    lights.selectedPad = juce::jlimit(0, kSlotCount - 1, selection.pad());
    for (int i = 0; i < kPadsPerBank; ++i)
        lights.padNames[static_cast<size_t>(i)] = kit.slot(bank * kPadsPerBank + i).name;

    lights.segment = segmentChosenForEditing();
    const auto& segment = sequencer.segment(lights.segment);
    lights.segmentBars = segment.bars;
    for (int j = 0; j < kStepsPerBar; ++j)
        lights.stepsLit[static_cast<size_t>(j)] =
            segment.cell(lights.selectedPad, (barPage - 1) * kStepsPerBar + j) != 0;

    lights.runLit = sequencer.runRequested() || sequencer.currentStep() >= 0;
    lights.recordLit = sequencer.stepRecordOn();

    const auto state = capture.state();
    lights.armInputLit = state == CaptureState::Armed;
    lights.recInputLit = state == CaptureState::Recording;
    lights.padMode = selection.mode();
    lights.songChainVersion = sequencer.songChainVersion();
}

void Instrument::selectPadMode(int mode) noexcept
{
    selection.selectMode(static_cast<PadPlayMode>(juce::jlimit(0, 2, mode)));
}
} // namespace ostravel
