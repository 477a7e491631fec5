// How long each message-thread command keeps the audio thread waiting for the callback lock.
// A second thread stands in for the host's audio thread with no work of its own: it takes and
// releases the lock back to back and records how long each acquisition waited, while the
// benchmark runs one command per iteration. The counters give each command's longest wait (its
// median over the iterations, the 95th percentile and the maximum) as fractions of the 64-sample
// budget at 48 kHz, 1.333 ms. Unlike the stress program's report
// nothing else runs, so the figures are those of the commands themselves, not of the scheduler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/JuceBenchmarkMain.h"
#include "support/StandaloneInstrument.h"

using namespace ostravel;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double kBudgetSeconds = 64.0 / 48000.0;

// The audio thread's stand-in.
class LockSpinner
{
public:
    explicit LockSpinner(const juce::CriticalSection& callbackLockIn)
        : callbackLock(callbackLockIn)
        , thread([this] { run(); })
    {
    }

    ~LockSpinner()
    {
        stop.store(true);
        thread.join();
    }

    // The longest wait since the last call, in seconds.
    double takeLongestWait() { return longestWait.exchange(0.0); }

private:
    void run()
    {
        while (!stop.load())
        {
            const auto start = Clock::now();
            const juce::ScopedLock lock(callbackLock);
            const double waited = std::chrono::duration<double>(Clock::now() - start).count();
            if (waited > longestWait.load())
                longestWait.store(waited);
        }
    }

    const juce::CriticalSection& callbackLock;
    std::atomic<bool> stop{false};
    std::atomic<double> longestWait{0.0};
    std::thread thread;
};

juce::File benchFolder()
{
    auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ostravel-lock-bench");
    folder.createDirectory();
    return folder;
}

// A two-second 44.1 kHz sine, long enough to fill most of a zone at the default speed.
juce::File writeTestWave()
{
    const auto file = benchFolder().getChildFile("tone.wav");
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream(file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 44100.0, 1, 16, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        juce::AudioBuffer<float> tone(1, 88200);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample(0, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    }
    return file;
}

template <typename Command>
void measure(benchmark::State& state, StandaloneInstrument& processor, Command&& command)
{
    processor->audio().prepare(48000.0);
    LockSpinner spinner(processor.lock());
    std::vector<double> worst;
    worst.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state)
    {
        spinner.takeLongestWait();
        command(*processor);
        // Let the spinner get the lock at least once after the command.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        worst.push_back(spinner.takeLongestWait());
    }
    std::sort(worst.begin(), worst.end());
    // The typical command's longest wait is what the command itself costs; the maximum adds
    // whatever the machine did meanwhile (on a shared virtual machine, milliseconds at times).
    state.counters["median / budget"] = worst[worst.size() / 2] / kBudgetSeconds;
    state.counters["95% / budget"] = worst[worst.size() * 95 / 100] / kBudgetSeconds;
    state.counters["max / budget"] = worst.back() / kBudgetSeconds;
}

void openKit(benchmark::State& state)
{
    StandaloneInstrument processor;
    const auto kit = benchFolder().getChildFile("demo.qrnkit");
    processor->files().saveKit(kit).succeeded();
    measure(state, processor, [&](Instrument& p) { p.files().openKit(kit).succeeded(); });
}

void restoreState(benchmark::State& state)
{
    StandaloneInstrument processor;
    juce::MemoryBlock saved;
    processor->files().saveState(saved);
    measure(state, processor,
            [&](Instrument& p) { p.files().restoreState(saved.getData(), saved.getSize()); });
}

void saveState(benchmark::State& state)
{
    StandaloneInstrument processor;
    measure(state, processor,
            [&](Instrument& p)
            {
                juce::MemoryBlock saved;
                p.files().saveState(saved);
                benchmark::DoNotOptimize(saved.getData());
            });
}

void importFile(benchmark::State& state)
{
    StandaloneInstrument processor;
    const auto wave = writeTestWave();
    measure(state, processor,
            [&](Instrument& p) { benchmark::DoNotOptimize(p.kit().importAudioFile(5, wave)); });
}

void commitTrim(benchmark::State& state)
{
    StandaloneInstrument processor;
    measure(state, processor, [&](Instrument& p) { p.kit().commitTrim(0); });
}

// An import into an empty slot followed by its delete.
void importAndDelete(benchmark::State& state)
{
    StandaloneInstrument processor;
    const auto wave = writeTestWave();
    measure(state, processor,
            [&](Instrument& p)
            {
                benchmark::DoNotOptimize(p.kit().importAudioFile(12, wave));
                p.kit().deleteSample(12);
            });
}

void toggleStep(benchmark::State& state)
{
    StandaloneInstrument processor;
    measure(state, processor, [&](Instrument& p) { p.sequences().toggleStep(3, 5); });
}

// The largest export: a chain of 64 entries, each the demo segment made four bars long.
void exportSongAsMidi(benchmark::State& state)
{
    StandaloneInstrument processor;
    processor->sequences().setSegmentBars(0, 4);
    processor->sequences().parseSongChain(juce::String::repeatedString("0 ", 64));
    measure(state, processor,
            [&](Instrument& p) { benchmark::DoNotOptimize(p.exports().grooveAsMidi(std::nullopt)); });
}

// A four-bar groove read into a segment, as a drop on the step grid.
void importMidiGroove(benchmark::State& state)
{
    StandaloneInstrument processor;
    processor->sequences().setSegmentBars(0, 4);
    const auto file = benchFolder().getChildFile("groove.mid");
    const auto groove = processor->exports().grooveAsMidi(0);
    file.replaceWithData(groove.getData(), groove.getSize());
    measure(state, processor,
            [&](Instrument& p) { benchmark::DoNotOptimize(p.sequences().importGrooveMidi(7, file)); });
}
} // namespace

BENCHMARK(openKit)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(restoreState)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(saveState)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(importFile)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(commitTrim)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(importAndDelete)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(toggleStep)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(exportSongAsMidi)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(importMidiGroove)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
