#include "processor/Quarnel.h"

#include "engine/Rounding.h"
#include "sequencer/SongChain.h"

namespace
{
// The clock plays its steps through the processor's voices; step hits are never recorded again.
class VoiceOutput final : public StepClockOutput
{
public:
    explicit VoiceOutput(Quarnel& owner) noexcept
        : processor(owner)
    {
    }

    void playStepHit(int slot, float velocity) noexcept override
    {
        processor.triggerPad(slot, velocity, false);
    }
    void stopAllVoices() noexcept override { processor.engine.stopAllVoices(); }

private:
    Quarnel& processor;
};
} // namespace

void Quarnel::advanceClock(double position, double bps, bool playing) noexcept
{
    VoiceOutput output(*this);
    stepClock.advance(clockBlock, position, bps, playing, output);

    // The editor sees the last step played; the shared value is only touched when it changes.
    if (const int step = stepClock.state().currentStep; step != publishedStep)
    {
        publishedStep = step;
        currentStep.exchange(step);
    }
}

void Quarnel::recordHit(int slot, float velocity) noexcept
{
    stepClock.recordHit(clockBlock, slot, velocity);
}

Segment& Quarnel::segmentChosenForEditing() noexcept
{
    // The segment the "pattern" parameter names right now: the one the audio callback will
    // snapshot at its next block, without waiting for that block.
    const int chosen = juce::jlimit(0, kHighestSegment, roundHalfEven(refs.pattern->load()));
    return segments[static_cast<size_t>(chosen)];
}

void Quarnel::toggleStep(int slot, int step)
{
    if (slot < 0 || slot >= kSlotCount || step < 0 || step >= Segment::maxSteps)
        return;

    const juce::ScopedLock lock(getCallbackLock());
    auto& cell = segmentChosenForEditing().cell(slot, step);
    cell = cell == 0 ? uint8_t{110} : uint8_t{0};
}

void Quarnel::clearSegment()
{
    const juce::ScopedLock lock(getCallbackLock());
    segmentChosenForEditing().cells.fill(0);
}

void Quarnel::setSegmentBars(int bars)
{
    const juce::ScopedLock lock(getCallbackLock());
    // The clock reads the cell grid up to bars x 16 steps: a length beyond 4 bars must never be stored.
    segmentChosenForEditing().bars = juce::jlimit(1, kMaxBars, bars);
}

void Quarnel::allStop()
{
    const juce::ScopedLock lock(getCallbackLock());
    engine.stopAllVoices();
    runRequested.exchange(false);
    stepRecord.exchange(false);
}

void Quarnel::parseSongChain(const juce::String& text)
{
    // Parse without the lock; the audio thread only ever sees a complete list.
    auto chain = SongChain::parse(text);
    {
        const juce::ScopedLock lock(getCallbackLock());
        songChain.swap(chain);
        stepClock.restartChain();
    }
    // `chain` now holds the previous list and is freed here, after the lock is released.
}

juce::String Quarnel::songChainText() const
{
    // The chain is only replaced on this thread, so reading it needs no lock.
    return SongChain::format(songChain);
}
