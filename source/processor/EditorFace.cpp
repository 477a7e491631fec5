#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"

// The editor's whole view of the processor: two snapshot fills that each take the callback
// lock once, and the switches the editor's selectors and transport buttons flip.

void Quarnel::fillPanelSnapshot(EditorSnapshot::Panel& panel)
{
    {
        const juce::ScopedLock lock(getCallbackLock());

        const int s = selectedPad.load();
        const auto& slot = engine.slots[static_cast<size_t>(s)];
        panel.slot = s;
        panel.name = slot.name;
        panel.zone = slot.zone;
        panel.length = static_cast<int>(slot.samples.size());

        if (panel.length > 0)
        {
            computeWaveformColumns(slot.samples.data(), panel.length, panel.columnLowest,
                                   panel.columnHighest);
            const auto settings = readPadSettings(s);
            panel.playRange = computePlayRange(settings.start, settings.end, settings.loop, panel.length);
            panel.reverse = settings.reverse;
        }

        for (int zone = 0; zone < kZoneCount; ++zone)
            panel.zoneUsage[static_cast<size_t>(zone)] = ::zoneUsage(engine, zone, -1);
    }

    // Atomics and a message-thread string: no lock needed.
    panel.currentStep = currentStep.load();
    panel.mixPeak = mixPeak.load();
    panel.statusText = statusText;
}

void Quarnel::fillLightsSnapshot(EditorSnapshot::Lights& lights, int bank, int barPage)
{
    const juce::ScopedLock lock(getCallbackLock());

    lights.bank = bank;
    lights.currentBank = currentBank.load();
    lights.selectedPad = selectedPad.load();
    for (int i = 0; i < kPadsPerBank; ++i)
        lights.padNames[static_cast<size_t>(i)] =
            engine.slots[static_cast<size_t>(bank * kPadsPerBank + i)].name;

    const auto& segment = segmentChosenForEditing();
    lights.segmentBars = segment.bars;
    for (int j = 0; j < kStepsPerBar; ++j)
        lights.stepsLit[static_cast<size_t>(j)] =
            segment.cell(lights.selectedPad, (barPage - 1) * kStepsPerBar + j) != 0;

    lights.runLit = runRequested.load() || currentStep.load() >= 0;
    lights.recordLit = stepRecord.load();

    const auto capture = static_cast<CaptureState>(captureState.load());
    lights.armInputLit = capture == CaptureState::Armed;
    lights.recInputLit = capture == CaptureState::Recording;
}

void Quarnel::selectBank(int bank) noexcept
{
    currentBank.exchange(bank);
}

void Quarnel::selectPad(int slot) noexcept
{
    selectedPad.exchange(slot);
}

void Quarnel::selectPadMode(int mode) noexcept
{
    padMode.exchange(mode);
}

void Quarnel::toggleRun() noexcept
{
    runRequested.exchange(!runRequested.load());
}

void Quarnel::toggleStepRecord() noexcept
{
    stepRecord.exchange(!stepRecord.load());
}
