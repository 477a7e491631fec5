#include <benchmark/benchmark.h>

#include "OfflineRender.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

// The offline renderer's real-time factor (seconds of audio rendered per second of wall-clock
// time): 64 bars of the demo song at 48 kHz and the demo kit's tempo, as
// `ostravel-render --song --bars 64` renders it, with and without the eight stems. The sink
// drops the audio, so file writing is not measured; building the demo kit is not timed either.

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBars = 64;

struct DroppingSink final : RenderSink
{
    bool write(const juce::AudioBuffer<float>&, int) override { return true; }
};

void RenderDemoSong(benchmark::State& state)
{
    RenderPlan plan;
    plan.sampleRate = kRate;
    plan.blockSize = 512;
    plan.stems = state.range(0) != 0;

    double audioSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        OfflineInstrument processor;
        SequencePlan song;
        song.source = SequencePlan::Source::song;
        song.bpm = static_cast<double>(processor.instrument().parameters().value("tempo"));
        song.bars = kBars;
        plan.sequence = song;
        DroppingSink sink;
        state.ResumeTiming();

        const auto result = renderOffline(processor, plan, sink);
        audioSeconds = static_cast<double>(result.length) / kRate;
        benchmark::DoNotOptimize(result.peak);
    }
    state.counters["realTimeFactor"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK(RenderDemoSong)
    ->ArgName("stems")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
