#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "editor/QuarnelEditor.h"
#include "processor/Quarnel.h"
#include "support/JuceBenchmarkMain.h"
#include "support/MessagePump.h"
#include "support/QuarnelEditorTestAccess.h"
#include "support/QuietXErrors.h"

using namespace ostravel;

// What an open panel costs the message thread: its processor time per second of wall-clock time
// (a fraction of one core) with the panel in a window on the display (run it under xvfb-run),
// left alone for a few seconds. Idle: nothing plays. Playing: the sequencer runs a segment with
// all eight pads of bank A on every step while an audio thread renders blocks in real time, so
// eight voices sound, the meter moves and the playing-step mark walks. Each both as the panel
// refreshes now (only what changed) and as it refreshed before (the whole panel repainted at
// every tick and drawn from nothing, its cached layer dropped). The X server's processor time
// over the same seconds is reported beside it when the server can be found.

namespace
{
constexpr double kMeasuredSeconds = 4.0;
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1.0e-9;
}

// The X server this process draws on: the Xvfb process serving $DISPLAY, if there is one.
std::optional<juce::File> xServerStat()
{
    const auto display = juce::SystemStats::getEnvironmentVariable("DISPLAY", {});
    if (display.isEmpty())
        return std::nullopt;
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();
        if (!folder.getFileName().containsOnly("0123456789"))
            continue;
        juce::StringArray arguments;
        arguments.addTokens(folder.getChildFile("cmdline").loadFileAsString(), juce::String::charToString(0),
                            {});
        if (arguments.size() > 1 && arguments[0].endsWith("Xvfb") && arguments.contains(display))
            return folder.getChildFile("stat");
    }
    return std::nullopt;
}

// User and system time of a process from its stat file, in seconds.
double processSeconds(const juce::File& stat)
{
    const auto text = stat.loadFileAsString();
    juce::StringArray fields;
    fields.addTokens(text.fromLastOccurrenceOf(")", false, false), " ", {});
    fields.removeEmptyStrings();
    // After the name: state is field 3 of stat, utime 14 and stime 15.
    if (fields.size() < 13)
        return 0.0;
    const auto ticks = fields[11].getDoubleValue() + fields[12].getDoubleValue();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor's blocks at the pace of a device, on a thread of their own, each under the
// callback lock as a plug-in client holds it.
class RealTimeAudio final : public juce::Thread
{
public:
    explicit RealTimeAudio(Quarnel& p)
        : juce::Thread("audio")
        , processor(p)
    {
        buffer.setSize(processor.getTotalNumOutputChannels(), kBlock);
    }

    ~RealTimeAudio() override { stopThread(2000); }

    void run() override
    {
        auto due = juce::Time::getMillisecondCounterHiRes();
        while (!threadShouldExit())
        {
            {
                const juce::ScopedLock lock(processor.getCallbackLock());
                buffer.clear();
                midi.clear();
                processor.processBlock(buffer, midi);
            }
            due += 1000.0 * kBlock / kRate;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();
            if (wait > 1.0)
                juce::Thread::sleep(static_cast<int>(wait));
        }
    }

private:
    Quarnel& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// The refresh as it was: the whole panel repainted 20 times a second, and drawn from nothing.
class WholePanelRepaint final : public juce::Timer
{
public:
    explicit WholePanelRepaint(QuarnelEditor& e)
        : editor(e)
    {
        startTimerHz(20);
    }
    ~WholePanelRepaint() override { stopTimer(); }

    void timerCallback() override
    {
        QuarnelEditorTestAccess::panelBackground(editor).clear();
        editor.repaint();
    }

private:
    QuarnelEditor& editor;
};

// Runs the message loop, sleeping while there is nothing to do, for `seconds`.
void runMessageLoop(double seconds)
{
    bool done = false;
    juce::Timer::callAfterDelay(static_cast<int>(seconds * 1000.0), [&done] { done = true; });
    while (!done)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// Segment 0, one bar, with pads 1 to 8 of bank A on every step, playing.
void playEveryPadOnEveryStep(Quarnel& processor)
{
    processor.clearSegment(0);
    processor.setSegmentBars(0, 1);
    for (int pad = 0; pad < kPadsPerBank; ++pad)
        for (int step = 0; step < kStepsPerBar; ++step)
            processor.toggleStep(0, pad, step);
    processor.toggleRun();
}
} // namespace

static void OpenPanel(benchmark::State& state)
{
    const bool playing = state.range(0) != 0;
    const bool wholeRepaint = state.range(1) != 0;

    Quarnel processor;
    processor.prepareToPlay(kRate, kBlock);
    if (playing)
        playEveryPadOnEveryStep(processor);

    std::unique_ptr<juce::AudioProcessorEditor> owned(processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<QuarnelEditor&>(*owned);
    editor.setZoom(1.0f);
    juce::Component window;
    window.addAndMakeVisible(editor);
    window.setSize(editor.getWidth(), editor.getHeight());
    window.addToDesktop(0);
    window.setVisible(true);

    std::optional<RealTimeAudio> audio;
    if (playing)
        audio.emplace(processor).startThread();
    std::optional<WholePanelRepaint> before;
    if (wholeRepaint)
        before.emplace(editor);

    runMessageLoop(0.5); // the first paint and the voices under way
    const auto server = xServerStat();
    double messageThread = 0.0;
    double xServer = 0.0;
    double wall = 0.0;
    for (auto _ : state)
    {
        const double cpuStart = threadSeconds();
        const double serverStart = server ? processSeconds(*server) : 0.0;
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        runMessageLoop(kMeasuredSeconds);
        wall += (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
        messageThread += threadSeconds() - cpuStart;
        xServer += server ? processSeconds(*server) - serverStart : 0.0;
    }

    before.reset();
    audio.reset();
    window.removeChildComponent(&editor);
    owned.reset();
    MessagePump::dispatchPending();

    state.counters["messageThreadCore"] = messageThread / wall;
    if (server)
        state.counters["xServerCore"] = xServer / wall;
}
BENCHMARK(OpenPanel)
    ->ArgNames({"playing", "wholeRepaint"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    handleXErrorsAsAHostDoes();
    return runBenchmarksWithJuce(argc, argv);
}
