#include "OfflineRender.h"

#include <algorithm>
#include <cmath>

#include "RenderTransport.h"
#include "engine/Rounding.h"
#include "processor/BusLayout.h"
#include "processor/parameters/ParameterIds.h"
#include "sequencer/StepClock.h"

namespace ostravel
{
namespace
{
constexpr int kBeatsPerBar = kStepsPerBar / StepClock::stepsPerBeat;
constexpr int kMixChannels = 2;

int barsOf(const Segment& segment)
{
    return segment.stepCount() / kStepsPerBar;
}

// Every direct output on as a mono bus with the stems, else off; the side input off.
bool setOutputBuses(Quarnel& processor, bool stems)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::disabled();
    for (int k = 1; k <= kDirectOutputCount; ++k)
        layout.outputBuses.getReference(k) =
            stems ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::disabled();
    return processor.setBusesLayout(layout);
}

void selectSequence(Quarnel& processor, const SequencePlan& sequence)
{
    switch (sequence.source)
    {
        case SequencePlan::Source::kitSelection:
            break;
        case SequencePlan::Source::segment:
            processor.setParameterWithGesture(ParameterIds::pattern, static_cast<float>(sequence.segment));
            processor.setParameterWithGesture(ParameterIds::song, 0.0f);
            break;
        case SequencePlan::Source::song:
            processor.setParameterWithGesture(ParameterIds::song, 1.0f);
            break;
    }
}

float peakOfMix(const juce::AudioBuffer<float>& audio, int numSamples)
{
    float peak = 0.0f;
    for (int channel = 0; channel < kMixChannels; ++channel)
        peak = std::max(peak, audio.getMagnitude(channel, 0, numSamples));
    return peak;
}
} // namespace

int barsOfOnePass(const Quarnel& processor, SequencePlan::Source source, int segment)
{
    const bool song =
        source == SequencePlan::Source::song || (source == SequencePlan::Source::kitSelection &&
                                                 processor.getParameterValue(ParameterIds::song) > 0.5f);
    if (song)
    {
        int bars = 0;
        for (const int entry : processor.copySongChain())
            bars += barsOf(processor.copySegment(entry));
        return bars;
    }

    if (source == SequencePlan::Source::kitSelection)
        segment =
            std::clamp(roundHalfEven(processor.getParameterValue(ParameterIds::pattern)), 0, kHighestSegment);
    return barsOf(processor.copySegment(segment));
}

int64_t sequenceEnd(const RenderPlan& plan)
{
    if (!plan.sequence.has_value())
        return 0;
    const double beats = static_cast<double>(plan.sequence->bars) * kBeatsPerBar;
    return RenderTransport::firstSampleAt(beats, plan.sampleRate, plan.sequence->bpm);
}

RenderResult renderOffline(Quarnel& processor, const RenderPlan& plan, RenderSink& sink,
                           const std::function<void(double)>& progress)
{
    RenderResult result;
    if (!setOutputBuses(processor, plan.stems))
    {
        jassertfalse; // the instrument accepts mono direct outputs
        result.written = false;
        return result;
    }

    // In host sync the sequencer follows the transport, and without a sequence the stopped
    // transport keeps it still whatever the kit's RUN state.
    processor.setParameterWithGesture(ParameterIds::sync, 1.0f);
    if (plan.sequence.has_value())
        selectSequence(processor, *plan.sequence);

    const int64_t sequenceStop = sequenceEnd(plan);
    RenderTransport transport = plan.sequence.has_value()
                                    ? RenderTransport(plan.sampleRate, plan.sequence->bpm, sequenceStop)
                                    : RenderTransport();
    const int64_t midiEnd = plan.midi.empty() ? 0 : plan.midi.back().sample + 1;
    result.eventsEnd = std::max(sequenceStop, midiEnd);
    const auto tailLimit =
        static_cast<int64_t>(std::llround(processor.getTailLengthSeconds() * plan.sampleRate));
    const auto silentRun =
        static_cast<int64_t>(std::llround(RenderTiming::silentRunSeconds * plan.sampleRate));
    const int64_t renderLimit = result.eventsEnd + tailLimit;

    processor.setPlayHead(&transport);
    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(plan.sampleRate, plan.blockSize);
    processor.prepareToPlay(plan.sampleRate, plan.blockSize);

    const int outputChannels = kMixChannels + (plan.stems ? kDirectOutputCount : 0);
    std::vector<int> sourceChannel{0, 1};
    for (int k = 1; plan.stems && k <= kDirectOutputCount; ++k)
        sourceChannel.push_back(processor.getChannelIndexInProcessBlockBuffer(false, k, 0));

    const int bufferChannels =
        std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer(bufferChannels, plan.blockSize);
    juce::AudioBuffer<float> block(outputChannels, plan.blockSize);
    juce::AudioBuffer<float> tail;
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    int64_t lastAudible = -1;
    int64_t position = 0;

    while (position < renderLimit)
    {
        if (position >= result.eventsEnd && !processor.anyVoiceSounds() &&
            position - (lastAudible + 1) >= silentRun)
            break;

        // Blocks end where the sequence ends, so that the transport can hold still exactly
        // there, and where the events end, after which the audio waits in the tail.
        int64_t blockEnd = std::min(position + plan.blockSize, renderLimit);
        if (position < sequenceStop)
            blockEnd = std::min(blockEnd, sequenceStop);
        if (position < result.eventsEnd)
            blockEnd = std::min(blockEnd, result.eventsEnd);
        const auto n = static_cast<int>(blockEnd - position);

        transport.beginBlock(position, n);
        midi.clear();
        for (; nextEvent < plan.midi.size() && plan.midi[nextEvent].sample < blockEnd; ++nextEvent)
            midi.addEvent(plan.midi[nextEvent].message,
                          static_cast<int>(plan.midi[nextEvent].sample - position));

        buffer.setSize(bufferChannels, n, false, false, true);
        buffer.clear();
        {
            // As a plug-in client does around every callback.
            const juce::ScopedLock lock(processor.getCallbackLock());
            processor.processBlock(buffer, midi);
        }

        block.setSize(outputChannels, n, false, false, true);
        for (int channel = 0; channel < outputChannels; ++channel)
            block.copyFrom(channel, 0, buffer, sourceChannel[static_cast<size_t>(channel)], 0, n);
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
            if (!sink.write(block, n))
            {
                result.written = false;
                break;
            }
            result.length += n;
        }
        else
        {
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

    processor.releaseResources();
    processor.setPlayHead(nullptr);

    // The tail lasts until the last audible sample.
    if (result.written && lastAudible >= result.eventsEnd)
    {
        const auto tailLength = static_cast<int>(std::min(lastAudible + 1, renderLimit) - result.eventsEnd);
        result.peak = std::max(result.peak, peakOfMix(tail, tailLength));
        result.written = sink.write(tail, tailLength);
        if (result.written)
            result.length += tailLength;
    }
    return result;
}
} // namespace ostravel
