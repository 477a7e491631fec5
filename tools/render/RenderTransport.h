#pragma once

#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostravel
{
// The host transport the renderer shows the instrument: playing from a bar's start (PPQ 0 for
// bar 1, as a DAW playing from the top; later bars as a DAW playing from there) at a fixed tempo
// while the sequence runs, then holding still (still playing, so the last hits ring out, but
// with its position frozen and a tempo of 0, so no further step comes due), or stopped
// throughout when there is no sequence.
//
// The instrument places sample i of a block at the block's PPQ position + i x beats per
// sample, so the position of one sample depends, in its last bits, on where the host's blocks
// begin. A step lying exactly on a sample would then fire on that sample or the next one
// depending on the block size. The transport therefore runs `lead` beats ahead of the sample
// clock: far more than those rounding errors, far less than a sample. A step exactly on a
// sample then fires on that sample, as exact arithmetic has it, whatever the block size.
class RenderTransport final : public juce::AudioPlayHead
{
public:
    static constexpr double lead = 1.0e-9; // beats

    // A stopped transport.
    RenderTransport() = default;
    // A transport that plays from PPQ `startBeat` at `bpm` for the samples before `end`.
    RenderTransport(double sampleRate, double bpm, int64_t end, double startBeat = 0.0);

    // The first sample whose position lies at or after `beat`.
    static int64_t firstSampleAt(double beat, double sampleRate, double bpm);

    // Sets what the next block of `numSamples` from sample `start` sees. A block that plays
    // must end at the end of the sequence or before it.
    void beginBlock(int64_t start, int numSamples);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double positionOf(int64_t sample) const;

    double sampleRate = 48000.0;
    double bpm = 120.0;
    double startBeat = 0.0; // the position of sample 0
    int64_t end = 0;        // one past the last sample of the sequence; 0 without one

    int64_t blockTime = 0; // the sample the current block starts at
    bool playing = false;
    int64_t blockStart = 0; // of the last block that played the sequence
    double blockPpq = 0.0;
    double blockBpm = 0.0;
};
} // namespace ostravel
