#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>

#include "processor/Quarnel.h"
#include "support/JuceBenchmarkMain.h"
#include "support/StandaloneInstrument.h"

using namespace ostravel;

// The audio callback at 48 kHz with all eight voices sounding, against a floor loop that makes
// only the library's transcendental calls the written arithmetic needs per host sample (the
// engine's own tanh, RationalTanh.h, now takes the place of two of them), and against the same
// callback rendering the plain per-sample form of the arithmetic (RenderingForm::plain).
// Also the callback idle: demo kit loaded, nothing playing. Reported as a real-time factor
// (audio seconds rendered per CPU second) and, at the end, as ratios for the same block size and
// filter setting: the engine's cost over each floor, the plain form's over the engine's (the
// speed-up) and the idle cost over the busy one.

namespace
{
constexpr double kRate = 48000.0;
constexpr int kRetriggerEvery = 24000; // samples: every pad is hit again twice a second

// Which demo pads decay; the others hold their level. Every pad loops, so all eight keep
// sounding between hits, and two play backwards.
constexpr bool isDecaying(int slot)
{
    return slot % 3 == 1;
}
constexpr bool isReversed(int slot)
{
    return slot % 3 == 2;
}
constexpr float kDecaySeconds = 1.5f;
constexpr int kDecayingVoices = 3;

// Seconds of audio rendered per second of CPU.
void reportRealTimeFactor(benchmark::State& state, int blockSize)
{
    state.counters["realTimeFactor"] =
        benchmark::Counter(blockSize / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

// The 26040 Hz memory clock against the host rate and the envelopes of the decaying voices, as
// both floors need them: one exp per decaying voice on every memory tick, over sweep times up
// to half a second.
struct MemoryTicks
{
    double time = 0.0;
    double tickPhase = 1.0;

    // One host sample; returns whether a memory tick fell on it.
    bool advance(double& sum) noexcept
    {
        bool ticked = false;
        if (tickPhase >= 1.0)
        {
            tickPhase -= 1.0;
            for (int v = 0; v < kDecayingVoices; ++v)
                sum += std::exp((time + v * 0.01) * (-6.907755 / kDecaySeconds));
            time += 1.0 / 26040.0;
            if (time > 0.5)
                time = 0.0;
            ticked = true;
        }
        tickPhase += 26040.0 / kRate;
        return ticked;
    }
};

void setParameter(Instrument& instrument, const juce::String& id, float value)
{
    instrument.parameters().setWithGesture(id, value);
}

// The busy callback in either rendering form: the instrument on its own, each block rendered
// into the Mix under its callback lock with denormals off, as the processor's callback does.
void runBusyBlocks(benchmark::State& state, RenderingForm form)
{
    const int blockSize = static_cast<int>(state.range(0));
    const bool filtersOn = state.range(1) != 0;

    StandaloneInstrument instrument(form);
    setParameter(*instrument, "filters", filtersOn ? 1.0f : 0.0f);
    for (int slot = 0; slot < 8; ++slot)
    {
        const auto pad = "p" + juce::String(slot) + "_";
        setParameter(*instrument, pad + "loop", 1.0f);
        setParameter(*instrument, pad + "tune", static_cast<float>(slot - 3) * 0.9f);
        if (isDecaying(slot))
            setParameter(*instrument, pad + "decay", kDecaySeconds);
        if (isReversed(slot))
            setParameter(*instrument, pad + "reverse", 1.0f);
    }
    instrument->audio().prepare(kRate);

    juce::MidiBuffer midi;
    int sinceHit = kRetriggerEvery;
    int sounding = 0;

    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        if (sinceHit >= kRetriggerEvery)
        {
            for (int slot = 0; slot < 8; ++slot)
                instrument->audio().queuePadHit(slot, 1.0f);
            sinceHit = 0;
        }
        const auto& buffer = instrument.render(blockSize, midi);
        sinceHit += blockSize;
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }

    for (const auto& voice : instrument->audio().copyVoices())
        sounding += voice.active ? 1 : 0;
    if (sounding != 8)
        state.SkipWithError("not all eight voices were sounding");

    reportRealTimeFactor(state, blockSize);
}

void EngineBlock(benchmark::State& state)
{
    runBusyBlocks(state, RenderingForm::fast);
}

// The same callback rendering the dynamic filters exactly as their arithmetic is written:
// exp and tan every host sample, the ladder stage after stage.
void PlainEngineBlock(benchmark::State& state)
{
    runBusyBlocks(state, RenderingForm::plain);
}

// The callback with the demo kit loaded and nothing playing (the clock stopped, no notes), after
// the filters have come to rest: the Mix alone, or with every direct output enabled as well
// (ten channels to fill with silence).
void runIdleBlocks(benchmark::State& state, bool allOutputs)
{
    const int blockSize = static_cast<int>(state.range(0));
    const bool filtersOn = state.range(1) != 0;

    Quarnel processor;
    setParameter(processor.instrument(), "filters", filtersOn ? 1.0f : 0.0f);
    if (allOutputs)
    {
        auto layout = processor.getBusesLayout();
        for (int k = 1; k <= 8; ++k)
            layout.outputBuses.getReference(k) = juce::AudioChannelSet::mono();
        if (!processor.setBusesLayout(layout))
            state.SkipWithError("the direct outputs could not be enabled");
    }
    processor.prepareToPlay(kRate, blockSize);

    juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        midi.clear(); // what the block before handed back is the host's, not this block's input
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    if (processor.instrument().kit().copySlot(0).samples.empty())
        state.SkipWithError("the demo kit is not loaded");
    if (!processor.instrument().audio().soundAtRest())
        state.SkipWithError("the sound was not at rest");
    reportRealTimeFactor(state, blockSize);
}

void IdleEngineBlock(benchmark::State& state)
{
    runIdleBlocks(state, false);
}

void IdleAllOutputsBlock(benchmark::State& state)
{
    runIdleBlocks(state, true);
}

// The floor as the engine's arithmetic is written down: per host sample with the filters on, for
// each of the two dynamic filters one exp (sweep), one tan (pre-warp) and two tanh (one per
// pass); per memory tick one exp per decaying voice. The calls are independent of each other, so
// this is the throughput of those calls alone. The arguments move through the ranges the engine
// sees: sweep times up to half a second, cutoffs from 700 Hz to 9 kHz, signals within +-1.
void TranscendentalFloor(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    const bool filtersOn = state.range(1) != 0;

    MemoryTicks ticks;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < blockSize; ++i)
        {
            ticks.advance(sum);
            if (filtersOn)
            {
                for (int o = 0; o < 2; ++o)
                {
                    const double env = std::exp(-(ticks.time + o * 0.1) / 0.22);
                    const double g = std::tan(3.141592653589793 * (env * 8300.0 + 700.0) / (2.0 * kRate));
                    const double x = (i & 64) != 0 ? 0.3 : -0.2;
                    sum += g + std::tanh(x + g) + std::tanh(x - g);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    reportRealTimeFactor(state, blockSize);
}

// The calls the engine really makes, linked the way its data flow links them. A filter's sweep
// time only moves on memory ticks, so its exp and tan are needed only then; each pass's tanh
// waits for the one before it, across host samples too, because each feeds the filter state the
// next one reads. The two filters run side by side. Any implementation of the same arithmetic
// through the library's functions makes at least these calls in this order.
void ChainedFloor(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    const bool filtersOn = state.range(1) != 0;

    MemoryTicks ticks;
    std::array<double, 2> gain{0.1, 0.1};
    std::array<double, 2> filterState{0.1, -0.1};
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < blockSize; ++i)
        {
            if (ticks.advance(sum) && filtersOn)
                for (size_t o = 0; o < 2; ++o)
                    gain[o] =
                        std::tan(3.141592653589793 *
                                 (std::exp(-(ticks.time + o * 0.1) / 0.22) * 8300.0 + 700.0) / (2.0 * kRate));

            if (filtersOn)
            {
                const double x = (i & 64) != 0 ? 0.3 : -0.2;
                for (int pass = 0; pass < 2; ++pass)
                    for (size_t o = 0; o < 2; ++o)
                        filterState[o] = std::tanh(x - gain[o] * filterState[o]);
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(filterState);
    }
    reportRealTimeFactor(state, blockSize);
}

void blockArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"block", "filters"});
    for (int filters : {1, 0})
        for (int block : {32, 64, 512})
            benchmark->Args({block, filters});
}

BENCHMARK(EngineBlock)->Apply(blockArguments);
BENCHMARK(PlainEngineBlock)->Apply(blockArguments);
BENCHMARK(IdleEngineBlock)->Apply(blockArguments);
BENCHMARK(IdleAllOutputsBlock)->Apply(blockArguments);
BENCHMARK(TranscendentalFloor)->Apply(blockArguments);
BENCHMARK(ChainedFloor)->Apply(blockArguments);

// Prints the usual table, then the engine's CPU time per block over each floor's for the same
// block size and filter setting (with repetitions, the median of each).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            // With repetitions only their median counts (robust against a busy moment of the machine),
            // otherwise the single run.
            const bool wanted = run.repetitions > 1
                                    ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                                    : run.run_type == Run::RT_Iteration;
            if (wanted && !run.error_occurred)
                times[run.run_name.function_name]["/" + run.run_name.args] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatios("EngineBlock", "TranscendentalFloor");
        printRatios("EngineBlock", "ChainedFloor");
        printRatios("PlainEngineBlock", "EngineBlock"); // the speed-up over the plain form
        printRatios("IdleEngineBlock", "EngineBlock");  // idle as a fraction of busy
        printRatios("IdleAllOutputsBlock", "EngineBlock");
    }

private:
    void printRatios(const std::string& numerator, const std::string& denominator)
    {
        const auto& below = times[denominator];
        for (const auto& [arguments, time] : times[numerator])
        {
            const auto match = below.find(arguments);
            if (match != below.end() && match->second > 0.0)
                GetOutputStream() << numerator << " / " << denominator << arguments << ": "
                                  << time / match->second << "\n";
        }
    }

    std::map<std::string, std::map<std::string, double>> times;
};
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return runBenchmarksWithJuce(argc, argv, &reporter);
}
