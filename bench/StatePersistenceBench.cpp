// Save and restore of a kit that fills the whole memory: four full zones of 65100 samples and
// every segment with hits. The save holds the callback lock only while it copies the sequences
// (the samples are copied before it); the "lock share" counter is the time the lock is held
// divided by the time of the whole save (the share of a save that used to build the whole
// document under the lock would be 1).
#include <benchmark/benchmark.h>

#include <chrono>

#include "processor/Quarnel.h"
#include "support/InstrumentTestAccess.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

namespace
{
void fillMemory(Quarnel& processor)
{
    const juce::ScopedLock lock(processor.getCallbackLock());
    for (int slot = 0; slot < 32; ++slot)
    {
        auto& target = InstrumentTestAccess::engine(processor).slots[static_cast<size_t>(slot)];
        // Slots 0..3 fill one zone each; the other 28 slots share nothing and stay empty.
        target = SampleSlot{};
        if (slot < 4)
        {
            target.samples.resize(65100);
            for (size_t i = 0; i < target.samples.size(); ++i)
                target.samples[i] =
                    static_cast<int16_t>((static_cast<int>(i) * 37 + slot * 101) % 4096 - 2048);
            target.name = "Full zone " + juce::String(slot);
            target.zone = slot;
        }
    }
    for (size_t index = 0; index < SequencerTestAccess::segments(processor).size(); ++index)
    {
        auto& segment = SequencerTestAccess::segment(processor, static_cast<int>(index));
        segment.bars = 4;
        for (size_t cell = 0; cell < segment.cells.size(); ++cell)
            segment.cells[cell] = static_cast<uint8_t>((cell * 7 + index) % 128);
    }
}

using Clock = std::chrono::steady_clock;

void saveFullMemory(benchmark::State& state)
{
    Quarnel processor;
    fillMemory(processor);
    double lockSeconds = 0.0;
    double saveSeconds = 0.0;
    size_t bytes = 0;

    for (auto _ : state)
    {
        juce::MemoryBlock block;
        const auto start = Clock::now();
        processor.getStateInformation(block);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(block.getData());
        saveSeconds += std::chrono::duration<double>(end - start).count();
        bytes = block.getSize();

        // The critical section of that save, measured on its own.
        state.PauseTiming();
        StateCapture copy;
        benchmark::DoNotOptimize(InstrumentTestAccess::copySlots(processor, copy));
        const auto lockStart = Clock::now();
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            benchmark::DoNotOptimize(InstrumentTestAccess::copySequences(processor, copy));
            lockSeconds += std::chrono::duration<double>(Clock::now() - lockStart).count();
        }
        state.ResumeTiming();
    }
    state.counters["lock_share"] = lockSeconds / saveSeconds;
    state.counters["lock_ms"] = 1000.0 * lockSeconds / static_cast<double>(state.iterations());
    state.counters["block_bytes"] = static_cast<double>(bytes);
}

void restoreFullMemory(benchmark::State& state)
{
    Quarnel source;
    fillMemory(source);
    juce::MemoryBlock block;
    source.getStateInformation(block);

    Quarnel processor;
    for (auto _ : state)
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    state.counters["block_bytes"] = static_cast<double>(block.getSize());
}

// The smallest document a restore commits: the root alone. What is left is the fixed cost of a
// commit (the temporaries, the parameter tree, the engine preparation), which every restore
// pays whatever the document holds.
void restoreRootOnlyDocument(benchmark::State& state)
{
    const juce::XmlElement root("QuarnelState");
    juce::XmlElement document(root);
    document.setAttribute("schema", 1);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);

    Quarnel processor;
    for (auto _ : state)
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

BENCHMARK(saveFullMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(restoreFullMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(restoreRootOnlyDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
