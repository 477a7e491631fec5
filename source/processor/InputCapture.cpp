#include <algorithm>
#include <vector>

#include "memory/SampleMemory.h"
#include "processor/NewSampleRegion.h"
#include "processor/Quarnel.h"

void Quarnel::beginCapture(int slot, bool recordNow)
{
    const juce::ScopedLock lock(getCallbackLock());
    // Whatever an earlier capture armed, recorded or left unfinished is dropped here.
    captureSlot.exchange(slot);
    captureCount.exchange(0);
    captureRecorder.restart();
    captureState.exchange(static_cast<int>(recordNow ? CaptureState::Recording : CaptureState::Armed));
}

void Quarnel::cancelInputArm() noexcept
{
    captureState.exchange(static_cast<int>(CaptureState::Idle));
}

void Quarnel::stopInputRecording() noexcept
{
    // The audio thread stops storing at its next sample; finishCapture stores what it has.
    captureState.exchange(static_cast<int>(CaptureState::Done));
}

void Quarnel::captureStep(double x) noexcept
{
    captureRecorder.step(x, sampleRate, captureState, captureCount);
}

juce::String Quarnel::finishCapture()
{
    std::vector<int16_t> samples;
    int count = 0;
    bool placed = false;
    int slot = 0;
    AudioHoldOff::Scope holdOff;
    {
        const juce::ScopedLock lock(getCallbackLock());
        count = std::min(captureCount.load(), kZoneCapacity);
        if (count < 1)
        {
            captureState.exchange(static_cast<int>(CaptureState::Idle));
            return "No input captured. Enable the instrument's Sample input bus in your host.";
        }

        const auto& values = captureRecorder.values();
        samples.assign(values.begin(), values.begin() + count);

        slot = captureSlot.load();
        placed = storeSample(engine, slot, samples, "Recorded input");
        captureState.exchange(static_cast<int>(CaptureState::Idle));
        if (placed)
            holdOff = AudioHoldOff::Scope(audioHoldOff);
    }
    // The host and the editor hear of the new play region after the lock is released; until
    // then the audio callback is held off.
    if (placed)
        resetPlayRegionForNewSample(*this, slot);
    holdOff.release();
    // `samples` now holds the slot's previous buffer (or the refused capture); it is released
    // on return, after the audio callback may run again.
    if (!placed)
        return "Capture could not fit in any memory zone. Previous sample retained.";
    return "Captured " + juce::String(count / kMemoryRate, 3) + " seconds.";
}
