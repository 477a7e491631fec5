#include "processor/Quarnel.h"

#include "engine/Rounding.h"
#include "processor/PadName.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
// The clock plays its steps through the kit's voices; step hits are never recorded again.
class Quarnel::ClockVoices final : public StepClockOutput
{
public:
    explicit ClockVoices(Quarnel& instrument) noexcept
        : owner(instrument)
    {
    }

    void playStepHit(int slot, float velocity) noexcept override { owner.triggerPad(slot, velocity, false); }
    void stopAllVoices() noexcept override { owner.kit.engine().stopAllVoices(); }

private:
    Quarnel& owner;
};

void Quarnel::advanceClock(double position, double bps, bool playing) noexcept
{
    ClockVoices output(*this);
    sequencer.advance(position, bps, playing, output);
}

int Quarnel::segmentChosenForEditing() const noexcept
{
    // The segment the "pattern" parameter names right now: the one the audio callback will
    // snapshot at its next block, without waiting for that block.
    return juce::jlimit(0, kHighestSegment, roundHalfEven(refs.pattern->load()));
}

void Quarnel::toggleStep(int slot, int step)
{
    toggleStep(segmentChosenForEditing(), slot, step);
}

void Quarnel::clearSegment()
{
    clearSegment(segmentChosenForEditing());
}

void Quarnel::setSegmentBars(int bars)
{
    setSegmentBars(segmentChosenForEditing(), bars);
}

void Quarnel::toggleStep(int segment, int slot, int step)
{
    recordSegmentEdit(segment, "step " + padName(juce::jlimit(0, kSlotCount - 1, slot)),
                      [&]
                      {
                          const juce::ScopedLock lock(getCallbackLock());
                          sequencer.toggleStep(segment, slot, step);
                      });
}

void Quarnel::clearSegment(int segment)
{
    recordSegmentEdit(segment, "clear segment " + juce::String(juce::jlimit(0, kHighestSegment, segment)),
                      [&]
                      {
                          const juce::ScopedLock lock(getCallbackLock());
                          sequencer.clearSegment(segment);
                      });
}

void Quarnel::setSegmentBars(int segment, int bars)
{
    recordSegmentEdit(segment, "bars of segment " + juce::String(juce::jlimit(0, kHighestSegment, segment)),
                      [&]
                      {
                          const juce::ScopedLock lock(getCallbackLock());
                          sequencer.setSegmentBars(segment, bars);
                      });
}

void Quarnel::allStop()
{
    const juce::ScopedLock lock(getCallbackLock());
    kit.engine().stopAllVoices();
    sequencer.stopTransport();
}

void Quarnel::parseSongChain(const juce::String& text)
{
    const juce::ScopedLock order(editOrder);
    takeRecordedPass(false);
    UndoStep::ChainEdit edit;
    edit.before = copySongChain();

    // Parse without the lock; the audio thread only ever sees a complete list.
    auto chain = SongChain::parse(text);
    {
        const juce::ScopedLock lock(getCallbackLock());
        sequencer.swapSongChain(chain);
    }
    // `chain` now holds the previous list and is freed here, after the lock is released.

    edit.after = copySongChain();
    if (edit.after == edit.before)
        return;
    edit.before.shrink_to_fit();
    edit.after.shrink_to_fit();
    UndoStep step;
    step.label = "song chain";
    step.chain = std::move(edit);
    history.record(std::move(step));
}

std::vector<int> Quarnel::copySongChain() const
{
    // A restore on another thread may replace the chain: copy it under the lock into room made
    // before it.
    std::vector<int> chain;
    chain.reserve(SongChain::maxEntries);
    const juce::ScopedLock lock(getCallbackLock());
    const auto& current = sequencer.songChain();
    chain.assign(current.begin(), current.end());
    return chain;
}

juce::String Quarnel::songChainText() const
{
    return SongChain::format(copySongChain());
}

Segment Quarnel::copySegment(int segment) const
{
    const juce::ScopedLock lock(getCallbackLock());
    return sequencer.segment(segment);
}
} // namespace ostravel
