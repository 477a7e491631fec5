#include <benchmark/benchmark.h>

#include <cmath>

#include <juce_audio_formats/juce_audio_formats.h>

#include "processor/OfflineInstrument.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

namespace
{
// Ten seconds of a stereo 44.1 kHz break: a decaying tone every quarter of a second, louder on
// the beat, as a 16-bit WAV file.
juce::File writeTenSecondBreak()
{
    constexpr double rate = 44100.0;
    constexpr int frames = 441000;
    juce::AudioBuffer<float> audio(2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const int since = i % 11025;
        const float level = (i / 11025) % 4 == 0 ? 0.9f : 0.5f;
        const auto value =
            static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 180.0 * since / rate)) *
            level * std::exp(-static_cast<float>(since) / 1500.0f);
        audio.setSample(0, i, value);
        audio.setSample(1, i, value * 0.8f);
    }
    const auto file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ostravel-chop-bench.wav");
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), rate, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer(audio, 0, frames);
    return file;
}
} // namespace

// Chopping a ten-second break across a bank: reading, onset detection, eight conversions and
// the commit. Reported as a real-time factor (seconds of the file chopped per CPU second): above
// 10, a ten-second file takes under a second.
static void ChopTenSecondBreak(benchmark::State& state)
{
    const auto file = writeTenSecondBreak();
    OfflineInstrument processor;
    // Room for eight slices of a quarter of the memory each.
    for (int slot = 0; slot < 8; ++slot)
        processor.instrument().kit().deleteSample(slot);
    for (auto _ : state)
    {
        const auto report = processor.instrument().kit().chopIntoBank(1, file, state.range(0) != 0);
        if (!report.stored())
            state.SkipWithError(report.message().toRawUTF8());
        benchmark::DoNotOptimize(report.sliceStarts.data());
    }
    state.counters["realTimeFactor"] =
        benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);
    file.deleteFile();
}
BENCHMARK(ChopTenSecondBreak)->ArgName("equal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
