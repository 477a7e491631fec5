#include <benchmark/benchmark.h>

#include <cmath>

#include "memory/MemoryFormat.h"
#include "processor/Quarnel.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

// Hosts construct every plug-in while they scan, and a new instance sets up its demo kit (2.95 s
// of 48 kHz audio, synthesized and converted once per process, copied by every later instance).
// Reported as audio seconds set up per CPU second.
static void ConstructProcessor(benchmark::State& state)
{
    for (auto _ : state)
    {
        Quarnel processor;
        benchmark::DoNotOptimize(processor.instrument().kit().copySlot(0).samples.data());
    }
    constexpr double kitSeconds = 141600.0 / 48000.0;
    state.counters["kitAudioSecondsPerCpuSecond"] =
        benchmark::Counter(kitSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ConstructProcessor)->Unit(benchmark::kMillisecond);

// One full zone from a 48 kHz file: 2.5 s of source, filtered and resampled. Reported as a
// real-time factor (source seconds converted per CPU second).
static void ConvertFullZone(benchmark::State& state)
{
    std::vector<float> source(120000);
    for (size_t n = 0; n < source.size(); ++n)
        source[n] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(n)));

    for (auto _ : state)
    {
        auto converted = convertToMemory(source, 48000.0, 1.0, 1.0);
        benchmark::DoNotOptimize(converted.data());
    }
    state.counters["realTimeFactor"] = benchmark::Counter(2.5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ConvertFullZone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
