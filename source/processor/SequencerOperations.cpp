#include "processor/Instrument.h"

#include "engine/PadName.h"
#include "engine/Rounding.h"
#include "memory/WrittenRoom.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
// The clock plays its steps through the kit's voices; step hits are never recorded again.
class Instrument::ClockVoices final : public StepClockOutput
{
public:
    explicit ClockVoices(Instrument& instrument) noexcept
        : owner(instrument)
    {
    }

    void playStepHit(int slot, float velocity) noexcept override { owner.triggerPad(slot, velocity, false); }
    void stopAllVoices() noexcept override { owner.kit.engine().stopAllVoices(); }

private:
    Instrument& owner;
};

void Instrument::advanceClock(double position, double bps, bool playing) noexcept
{
    ClockVoices output(*this);
    sequencer.advance(position, bps, playing, output);
}

int Instrument::segmentChosenForEditing() const noexcept
{
    // The segment the "pattern" parameter names right now: the one the audio callback will
    // snapshot at its next block, without waiting for that block.
    return juce::jlimit(0, kHighestSegment, roundHalfEven(refs.pattern->load()));
}

void Instrument::toggleStep(int slot, int step)
{
    toggleStep(segmentChosenForEditing(), slot, step);
}

void Instrument::clearSegment()
{
    clearSegment(segmentChosenForEditing());
}

void Instrument::setSegmentBars(int bars)
{
    setSegmentBars(segmentChosenForEditing(), bars);
}

void Instrument::toggleStep(int segment, int slot, int step)
{
    edit(
        "step " + padName(juce::jlimit(0, kSlotCount - 1, slot)), EditParts::segment(segment),
        [&]
        {
            sequencer.toggleStep(segment, slot, step);
            return true;
        },
        [] {});
}

void Instrument::clearSegment(int segment)
{
    edit(
        "clear segment " + juce::String(juce::jlimit(0, kHighestSegment, segment)),
        EditParts::segment(segment),
        [&]
        {
            sequencer.clearSegment(segment);
            return true;
        },
        [] {});
}

void Instrument::setSegmentBars(int segment, int bars)
{
    edit(
        "bars of segment " + juce::String(juce::jlimit(0, kHighestSegment, segment)),
        EditParts::segment(segment),
        [&]
        {
            sequencer.setSegmentBars(segment, bars);
            return true;
        },
        [] {});
}

void Instrument::allStop()
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    kit.engine().stopAllVoices();
    sequencer.stopTransport();
}

void Instrument::parseSongChain(const juce::String& text)
{
    // Parsed without the lock; the audio thread only ever sees a complete list.
    auto chain = SongChain::parse(text);
    edit(
        "song chain", EditParts::chain(),
        [&]
        {
            sequencer.swapSongChain(chain);
            return true;
        },
        [] {});
    // `chain` now holds the previous list and is freed here, after the lock is released.
}

std::vector<int> Instrument::copySongChain() const
{
    // A restore on another thread may replace the chain: copy it under the lock into room made
    // before it.
    auto chain = writtenRoom<int>(SongChain::maxEntries);
    const OrderedLock lock(callbackLock, LockRank::callback);
    const auto& current = sequencer.songChain();
    chain.assign(current.begin(), current.end());
    return chain;
}

juce::String Instrument::songChainText() const
{
    return SongChain::format(copySongChain());
}

Segment Instrument::copySegment(int segment) const
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    return sequencer.segment(segment);
}
} // namespace ostravel
