#include "RenderTransport.h"

#include <cmath>

namespace ostravel
{
RenderTransport::RenderTransport(double rate, double beatsPerMinute, int64_t sequenceEnd, double firstBeat)
    : sampleRate(rate)
    , bpm(beatsPerMinute)
    , startBeat(firstBeat)
    , end(sequenceEnd)
{
}

double RenderTransport::positionOf(int64_t sample) const
{
    return startBeat + lead + static_cast<double>(sample) * bpm / (60.0 * sampleRate);
}

int64_t RenderTransport::firstSampleAt(double beat, double rate, double beatsPerMinute)
{
    const RenderTransport transport(rate, beatsPerMinute, 0);
    auto sample = static_cast<int64_t>(std::ceil((beat - lead) * 60.0 * rate / beatsPerMinute));
    while (sample > 0 && transport.positionOf(sample - 1) >= beat)
        --sample;
    while (transport.positionOf(sample) < beat)
        ++sample;
    return sample;
}

void RenderTransport::beginBlock(int64_t start, int numSamples)
{
    blockTime = start;
    if (end <= 0)
    {
        playing = false;
        return;
    }

    playing = true;
    if (start < end)
    {
        jassert(start + numSamples <= end);
        juce::ignoreUnused(numSamples);
        blockStart = start;
        blockPpq = positionOf(start);
        blockBpm = bpm;
        return;
    }

    // Holding: the position stays exactly where the instrument placed the last sample of the
    // sequence (its own arithmetic, repeated here), so it sees neither a step forward nor a
    // jump back, which would fire the steps just before that position once more.
    if (blockBpm != 0.0)
    {
        const double beatsPerSample = blockBpm / (sampleRate * 60.0);
        blockPpq = blockPpq + static_cast<double>(end - 1 - blockStart) * beatsPerSample;
        blockBpm = 0.0;
    }
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderTransport::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying(playing);
    info.setTimeInSamples(blockTime);
    info.setPpqPosition(playing ? blockPpq : 0.0);
    info.setBpm(playing ? blockBpm : bpm);
    info.setTimeSignature(TimeSignature{});
    return info;
}
} // namespace ostravel
