/*
 * Drives an instrument through a whole pass without a host, in two phases. Up to the end of the
 * events each block goes straight to the sink; after that the blocks gather in a tail buffer,
 * because only later silence shows where the sound ended. The tail is then cut after its last
 * audible sample and written in one piece. The position, the next event and the last audible
 * sample carry the state from block to block, and a refusal by the sink ends the render.
 */
#include "processor/OfflinePlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/MachineConstants.h"
#include "processor/OfflineInstrument.h"
#include "processor/audio/NoteOutput.h"
#include "processor/parameters/ParameterIds.h"

namespace ostravel
{
namespace
{
constexpr int kMixChannels = 2;

float peakOfMix(const juce::AudioBuffer<float>& audio, int numSamples)
{
    float peak = 0.0f;
    for (int channel = 0; channel < kMixChannels; ++channel)
        peak = std::max(peak, audio.getMagnitude(channel, 0, numSamples));
    return peak;
}
} // namespace

RenderResult playOffline(OfflineInstrument& offline, const OfflinePass& pass, juce::AudioPlayHead& transport,
                         const BlockStart& beginBlock, RenderSink& sink,
                         const std::function<void(double)>& progress)
{
    RenderResult result;
    auto& instrument = offline.instrument();
    // "Channel 1".."Channel 8" after the Mix with the stems, else none.
    const int outputChannels = kMixChannels + (pass.stems ? kVoiceCount : 0);
    std::array<int, kVoiceCount> directChannels{};
    for (int k = 0; k < kVoiceCount; ++k)
        directChannels[static_cast<size_t>(k)] = pass.stems ? kMixChannels + k : -1;

    // In host sync the sequencer follows the transport, and without a sequence the stopped
    // transport keeps it still whatever the kit's RUN state.
    instrument.parameters().setWithGesture(ParameterIds::sync, 1.0f);

    const int64_t sequenceStop = pass.sequenceStop;
    // One past the last event, so a lone note at sample 0 gives an events end of 1, not 0, and its
    // sample still belongs to the events.
    const int64_t midiEnd = pass.midi.empty() ? 0 : pass.midi.back().sample + 1;
    result.eventsEnd = std::max(sequenceStop, midiEnd);
    const auto tailLimit =
        static_cast<int64_t>(std::llround(RenderTiming::tailLimitSeconds * pass.sampleRate));
    // At 48000 Hz this is 4800 samples, and the tail limit above is 240000.
    const auto silentRun =
        static_cast<int64_t>(std::llround(RenderTiming::silentRunSeconds * pass.sampleRate));
    const int64_t renderLimit = result.eventsEnd + tailLimit;

    instrument.audio().prepare(pass.sampleRate);
    instrument.audio().setDirectOutputChannels(directChannels);

    juce::AudioBuffer<float> block(outputChannels, pass.blockSize);
    juce::AudioBuffer<float> tail;
    juce::MidiBuffer midi;
    // The room a plug-in client makes for the notes each block hands back, so the loop runs
    // without allocating as the callback does.
    midi.ensureSize(NoteOutput::leastClientRoom);
    size_t nextEvent = 0;
    // -1 stands for nothing heard yet, so that lastAudible + 1 counts 0 samples up to the end of
    // the sound.
    int64_t lastAudible = -1;
    int64_t position = 0;

    while (position < renderLimit)
    {
        // With the last audible sample at 9599, the silence counts from 9600, and at 48000 Hz the
        // loop may stop from position 14400 on. The voices must have finished as well, since one
        // can be silent for a while and still sound again.
        if (position >= result.eventsEnd && !instrument.audio().anyVoiceSounds() &&
            position - (lastAudible + 1) >= silentRun)
            break;

        // Blocks end where the sequence ends, so that the transport can hold still exactly
        // there, and where the events end, after which the audio waits in the tail.
        int64_t blockEnd = std::min(position + pass.blockSize, renderLimit);
        if (position < sequenceStop)
            blockEnd = std::min(blockEnd, sequenceStop);
        if (position < result.eventsEnd)
            blockEnd = std::min(blockEnd, result.eventsEnd);
        // At least 1, because each bound above lies past the position wherever it applies. With
        // events ending at 1 and blocks of 512, the first block is 1 sample long and the next
        // starts at 1.
        const auto n = static_cast<int>(blockEnd - position);

        beginBlock(position, n);
        midi.clear();
        // The index lives outside the loop, so each event is sent once; this relies on the events
        // being in time order. The sample becomes an offset into the block: event 700 in a block
        // from 512 lands at 188.
        for (; nextEvent < pass.midi.size() && pass.midi[nextEvent].sample < blockEnd; ++nextEvent)
            midi.addEvent(pass.midi[nextEvent].message,
                          static_cast<int>(pass.midi[nextEvent].sample - position));

        // The last argument keeps the memory already allocated, as no block is longer than the
        // first size.
        block.setSize(outputChannels, n, false, false, true);
        block.clear();
        offline.renderBlock(block, midi, &transport);
        // Searching backwards, the first audible sample found is the block's last, and one channel
        // at or above the threshold is enough.
        for (int i = n; --i >= 0;)
        {
            bool audible = false;
            for (int channel = 0; channel < outputChannels && !audible; ++channel)
                audible = std::abs(block.getSample(channel, i)) >= RenderTiming::silence;
            if (audible)
            {
                lastAudible = std::max(lastAudible, position + i);
                break;
            }
        }

        if (position < result.eventsEnd)
        {
            result.peak = std::max(result.peak, peakOfMix(block, n));
            // A refusal also keeps the tail below from being written.
            if (!sink.write(block, n))
            {
                result.written = false;
                break;
            }
            result.length += n;
        }
        else
        {
            // Made at its full length once, when the first block past the events arrives. The
            // render limit keeps each offset plus its block within it.
            if (tail.getNumSamples() == 0)
                tail.setSize(outputChannels, static_cast<int>(tailLimit));
            const auto offset = static_cast<int>(position - result.eventsEnd);
            for (int channel = 0; channel < outputChannels; ++channel)
                tail.copyFrom(channel, offset, block, channel, 0, n);
        }

        position = blockEnd;
        if (progress)
            progress(result.eventsEnd > 0 ? std::min(1.0, static_cast<double>(position) /
                                                              static_cast<double>(result.eventsEnd))
                                          : 1.0);
    }

    // The tail lasts until the last audible sample.
    if (result.written && lastAudible >= result.eventsEnd)
    {
        // With events ending at 1 and the last audible sample at 9600, the tail is 9600 samples
        // long. The silent run after it is dropped.
        const auto tailLength = static_cast<int>(std::min(lastAudible + 1, renderLimit) - result.eventsEnd);
        result.peak = std::max(result.peak, peakOfMix(tail, tailLength));
        result.written = sink.write(tail, tailLength);
        if (result.written)
            result.length += tailLength;
    }
    return result;
}
} // namespace ostravel
