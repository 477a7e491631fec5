#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "editor/PanelGeometry.h"
#include "editor/PanelPainting.h"
#include "editor/QuarnelEditor.h"
#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"
#include "support/AudioFileFixtures.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

// One full paint of the editor (panel and all 86 widgets) with a full-zone slot selected, and
// the copy into the panel snapshot that the refresh before it makes, the only time the callback
// lock is held for the panel. The audio callback waits for exactly that copy, so it is reported
// in microseconds and as a share of the paint.

namespace
{
using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A 65100-sample slot (one whole zone) selected, with a loop, so the view draws every mark: a
// slow sine at the memory's own rate, longer than a zone, imported as a user would (the import
// keeps the first 2.5 s). False when the import did not fill the zone.
bool selectFullZoneSlot(Quarnel& processor)
{
    namespace Files = AudioFileFixtures;
    const Files::ScratchFolder scratch;
    const auto file =
        Files::write(scratch, Files::Kind::wav24, "Full zone", kMemoryRate,
                     Files::makeAudio(1, kZoneCapacity + 2604,
                                      [](int, int i) {
                                          return static_cast<float>(std::sin(0.004 * static_cast<double>(i)));
                                      }));
    auto& instrument = processor.instrument();
    if (!instrument.kit().importAudioFile(12, file).stored() ||
        instrument.kit().copySlot(12).samples.size() != static_cast<size_t>(kZoneCapacity))
        return false;
    instrument.parameters().setWithGesture("p12_loop", 0.5f);
    instrument.panel().selectPad(12);
    return true;
}
} // namespace

static void PaintEditorWithFullZoneSlot(benchmark::State& state)
{
    Quarnel processor;
    if (!selectFullZoneSlot(processor))
    {
        state.SkipWithError("the sine did not fill a zone");
        return;
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    EditorSnapshot snapshot{EditorSnapshot::Panel(PanelGeometry::waveformColumns), {}};

    double lockSeconds = 0.0;
    double paintSeconds = 0.0;
    for (auto _ : state)
    {
        // The critical section exactly as a paint runs it, timed on its own.
        state.PauseTiming();
        const auto lockStart = Clock::now();
        processor.instrument().panel().fillPanelSnapshot(snapshot.panel);
        lockSeconds += secondsBetween(lockStart, Clock::now());
        state.ResumeTiming();

        const auto paintStart = Clock::now();
        {
            juce::Graphics g(image);
            editor->paintEntireComponent(g, true);
        }
        paintSeconds += secondsBetween(paintStart, Clock::now());
        benchmark::DoNotOptimize(image.getPixelAt(100, 300));
    }

    const auto n = static_cast<double>(state.iterations());
    state.counters["lockHeldMicroseconds"] = lockSeconds / n * 1.0e6;
    state.counters["paintMicroseconds"] = paintSeconds / n * 1.0e6;
    state.counters["lockShareOfPaint"] = lockSeconds / paintSeconds;
}
BENCHMARK(PaintEditorWithFullZoneSlot)->Unit(benchmark::kMillisecond);

// The editor's own paint alone (the panel without the widgets): with its static layer copied
// from the image it keeps (range 0), and drawn from nothing, as after a change of zoom (range
// 1). Holding the lock through the waveform and memory drawing, as a paint that reads the slots
// directly must, would block the audio callback for most of this.
static void PaintPanelOnly(benchmark::State& state)
{
    Quarnel processor;
    if (!selectFullZoneSlot(processor))
    {
        state.SkipWithError("the sine did not fill a zone");
        return;
    }
    std::unique_ptr<juce::AudioProcessorEditor> owned(processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<QuarnelEditor&>(*owned);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        // As a paint cost before the static layer was kept: that layer drawn from nothing first.
        if (state.range(0) != 0)
            paintPanelBackground(g, editor.getWidth());
        editor.paint(g);
        benchmark::DoNotOptimize(image.getPixelAt(100, 300));
    }
}
BENCHMARK(PaintPanelOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The copy alone, for a finer figure of the lock hold with a full zone and with an empty slot.
static void FillPanelSnapshot(benchmark::State& state)
{
    Quarnel processor;
    if (state.range(0) != 0)
    {
        if (!selectFullZoneSlot(processor))
        {
            state.SkipWithError("the sine did not fill a zone");
            return;
        }
    }
    else
        processor.instrument().panel().selectPad(30);
    EditorSnapshot snapshot{EditorSnapshot::Panel(PanelGeometry::waveformColumns), {}};
    for (auto _ : state)
    {
        processor.instrument().panel().fillPanelSnapshot(snapshot.panel);
        benchmark::DoNotOptimize(snapshot.panel.columnHighest.data());
    }
}
BENCHMARK(FillPanelSnapshot)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}
