#pragma once

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace ostravel
{
// Runs the registered benchmarks with JUCE initialised (the processor's parameter tree and
// timers expect a message manager), optionally through a reporter of the program's own.
inline int runBenchmarksWithJuce(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace ostravel
