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

int barsOf(const Segment& segment)
{
    return segment.stepCount() / kStepsPerBar;
}

void selectSequence(OfflineInstrument& offline, const SequencePlan& sequence)
{
    switch (sequence.source)
    {
        case SequencePlan::Source::kitSelection:
            break;
        case SequencePlan::Source::segment:
            offline.instrument().parameters().setWithGesture(ParameterIds::pattern,
                                                             static_cast<float>(sequence.segment));
            offline.instrument().parameters().setWithGesture(ParameterIds::song, 0.0f);
            break;
        case SequencePlan::Source::song:
            offline.instrument().parameters().setWithGesture(ParameterIds::song, 1.0f);
            break;
    }
}

} // namespace

int barsOfOnePass(const OfflineInstrument& offline, SequencePlan::Source source, int segment)
{
    const bool song = source == SequencePlan::Source::song ||
                      (source == SequencePlan::Source::kitSelection &&
                       offline.instrument().parameters().value(ParameterIds::song) > 0.5f);
    if (song)
    {
        int bars = 0;
        for (const int entry : offline.instrument().sequences().copySongChain())
            bars += barsOf(offline.instrument().sequences().copySegment(entry));
        return bars;
    }

    if (source == SequencePlan::Source::kitSelection)
        segment = std::clamp(roundHalfEven(offline.instrument().parameters().value(ParameterIds::pattern)), 0,
                             kHighestSegment);
    return barsOf(offline.instrument().sequences().copySegment(segment));
}

int64_t sequenceEnd(const RenderPlan& plan)
{
    if (!plan.sequence.has_value())
        return 0;
    const double beats = static_cast<double>(plan.sequence->bars) * kBeatsPerBar;
    return RenderTransport::firstSampleAt(beats, plan.sampleRate, plan.sequence->bpm);
}

RenderResult renderOffline(OfflineInstrument& offline, const RenderPlan& plan, RenderSink& sink,
                           const std::function<void(double)>& progress)
{
    if (plan.sequence.has_value())
        selectSequence(offline, *plan.sequence);

    OfflinePass pass;
    pass.sampleRate = plan.sampleRate;
    pass.blockSize = plan.blockSize;
    pass.stems = plan.stems;
    pass.sequenceStop = sequenceEnd(plan);
    pass.midi = plan.midi;
    RenderTransport transport =
        plan.sequence.has_value()
            ? RenderTransport(plan.sampleRate, plan.sequence->bpm, pass.sequenceStop,
                              static_cast<double>(plan.sequence->firstBar - 1) * kBeatsPerBar)
            : RenderTransport();
    return playOffline(
        offline, pass, transport,
        [&transport](int64_t start, int numSamples) { transport.beginBlock(start, numSamples); }, sink,
        progress);
}
} // namespace ostravel
