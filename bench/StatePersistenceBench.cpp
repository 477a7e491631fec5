// Save and restore of a kit that fills the whole memory: four full zones of 65100 samples and
// every segment with hits. The save holds the callback lock only while it copies the sequences
// (the samples are copied before it); the "lock share" counter is the time the lock is held
// divided by the time of the whole save (the share of a save that used to build the whole
// document under the lock would be 1).
#include <benchmark/benchmark.h>

#include <chrono>

#include "persistence/StateDocument.h"
#include "processor/OfflineInstrument.h"
#include "processor/files/StateCapture.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

namespace
{
// The parts a save copies, filled to the brim: slots 0..3 fill one zone each (the other 28
// slots share nothing and stay empty), and every segment has four bars of hits.
struct FullMemory
{
    SampleKit kit;
    Sequencer sequencer;

    FullMemory()
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            std::vector<int16_t> samples(65100);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>((static_cast<int>(i) * 37 + slot * 101) % 4096 - 2048);
            (void)kit.install(slot, samples, "Full zone " + juce::String(slot), slot);
        }
        for (int index = 0; index < kSegmentCount; ++index)
        {
            Segment segment;
            segment.bars = 4;
            for (size_t cell = 0; cell < segment.cells.size(); ++cell)
                segment.cells[cell] = static_cast<uint8_t>((cell * 7 + static_cast<size_t>(index)) % 128);
            sequencer.replaceSegment(index, segment);
        }
    }

    // The document a save of these parts writes, with `instrument`'s parameters, bank and pad.
    juce::MemoryBlock document(const Instrument& instrument) const
    {
        StateCapture copy;
        if (!copy.copySlots(kit) || !copy.copySequences(sequencer, instrument.panel().currentBank(),
                                                        instrument.panel().selectedPad()))
            return {};
        auto snapshot = copy.take();
        snapshot->parameters = instrument.parameters().copyState();
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*buildStateDocument(*snapshot), block);
        return block;
    }
};

// The instrument holding exactly that memory, restored from its document as a host restores.
bool holdFullMemory(Instrument& instrument, const FullMemory& memory)
{
    const auto document = memory.document(instrument);
    if (!instrument.files().restoreState(document.getData(), document.getSize()))
        return false;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!(instrument.kit().copySlot(slot) == memory.kit.slot(slot)))
            return false;
    return true;
}

using Clock = std::chrono::steady_clock;

void saveFullMemory(benchmark::State& state)
{
    const FullMemory memory;
    OfflineInstrument offline;
    auto& instrument = offline.instrument();
    if (!holdFullMemory(instrument, memory))
    {
        state.SkipWithError("the full memory was not restored");
        return;
    }
    // Stands for the callback lock a save takes around its copy of the sequences.
    const juce::CriticalSection callbackLock;
    double lockSeconds = 0.0;
    double saveSeconds = 0.0;
    size_t bytes = 0;

    for (auto _ : state)
    {
        juce::MemoryBlock block;
        const auto start = Clock::now();
        instrument.files().saveState(block);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(block.getData());
        saveSeconds += std::chrono::duration<double>(end - start).count();
        bytes = block.getSize();

        // The critical section of that save, measured on its own: the same copies of the same
        // memory, into room made before, the sequences under the lock.
        state.PauseTiming();
        StateCapture copy;
        benchmark::DoNotOptimize(copy.copySlots(memory.kit));
        const auto lockStart = Clock::now();
        {
            const juce::ScopedLock lock(callbackLock);
            benchmark::DoNotOptimize(copy.copySequences(memory.sequencer, instrument.panel().currentBank(),
                                                        instrument.panel().selectedPad()));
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
    OfflineInstrument offline;
    auto& instrument = offline.instrument();
    const auto block = FullMemory().document(instrument);
    for (auto _ : state)
        instrument.files().restoreState(block.getData(), block.getSize());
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

    OfflineInstrument offline;
    for (auto _ : state)
        offline.instrument().files().restoreState(block.getData(), block.getSize());
}

BENCHMARK(saveFullMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(restoreFullMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(restoreRootOnlyDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
