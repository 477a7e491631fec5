#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/PanelPainting.h"
#include "editor/QuarnelEditor.h"
#include "processor/Quarnel.h"
#include "support/JuceBenchmarkMain.h"
#include "support/MessagePump.h"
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
    const auto display = juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).toStdString();
    if (display.empty())
        return std::nullopt;
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();
        if (!folder.getFileName().containsOnly("0123456789"))
            continue;
        // The command line: its arguments, each ended by a zero byte.
        std::ifstream stream(folder.getChildFile("cmdline").getFullPathName().toStdString(),
                             std::ios::binary);
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(stream, argument, '\0');)
            arguments.push_back(argument);
        const bool isXvfb = !arguments.empty() && juce::String(arguments.front()).endsWith("Xvfb");
        if (isXvfb && std::find(arguments.begin(), arguments.end(), display) != arguments.end())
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
        // The static layer drawn from nothing at every tick, as before it was kept as an image.
        juce::Graphics g(scratch);
        paintPanelBackground(g, editor.getWidth());
        editor.repaint();
    }

private:
    QuarnelEditor& editor;
    juce::Image scratch{juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true};
};

// Runs the message loop, sleeping while there is nothing to do, for `seconds`.
void runMessageLoop(double seconds)
{
    bool done = false;
    juce::Timer::callAfterDelay(static_cast<int>(seconds * 1000.0), [&done] { done = true; });
    while (!done)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// After half a second for the first paint (and the voices to get under way), the message
// thread's processor time over the measured seconds, and the X server's, as fractions of a core.
void measureMessageThread(benchmark::State& state)
{
    runMessageLoop(0.5);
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
    state.counters["messageThreadCore"] = messageThread / wall;
    if (server)
        state.counters["xServerCore"] = xServer / wall;
}

// Segment 0, one bar, with pads 1 to 8 of bank A on every step, playing.
void playEveryPadOnEveryStep(Quarnel& processor)
{
    processor.instrument().sequences().clearSegment(0);
    processor.instrument().sequences().setSegmentBars(0, 1);
    for (int pad = 0; pad < kPadsPerBank; ++pad)
        for (int step = 0; step < kStepsPerBar; ++step)
            processor.instrument().sequences().toggleStep(0, pad, step);
    processor.instrument().sequences().toggleRun();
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

    measureMessageThread(state);

    before.reset();
    audio.reset();
    window.removeChildComponent(&editor);
    owned.reset();
    MessagePump::dispatchPending();
}
BENCHMARK(OpenPanel)
    ->ArgNames({"playing", "wholeRepaint"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor under any panel refreshed 20 times a second: an empty window of the panel's size on
// the same display, with a timer that does nothing at that rate. What the framework and the
// machine take for waking the thread is counted here as in the figures above.
static void EmptyWindowFloor(benchmark::State& state)
{
    struct NothingToDo final : juce::Timer
    {
        void timerCallback() override {}
    } timer;
    juce::Component window;
    window.setSize(QuarnelEditor::kWidth, QuarnelEditor::kHeight);
    window.addToDesktop(0);
    window.setVisible(true);
    timer.startTimerHz(20);
    measureMessageThread(state);
}
BENCHMARK(EmptyWindowFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One refresh of an idle panel, as the timer runs it 20 times a second: what the first figure
// above is made of, apart from the framework's own timers.
static void IdleRefresh(benchmark::State& state)
{
    Quarnel processor;
    std::unique_ptr<juce::AudioProcessorEditor> owned(processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<QuarnelEditor&>(*owned);
    for (auto _ : state)
        editor.timerCallback();
}
BENCHMARK(IdleRefresh)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    handleXErrorsAsAHostDoes();
    // A user of its own, whose panels open at 100 %, whatever the zoom of the one running it.
    const auto settings = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getNonexistentChildFile("panel-refresh-bench", "", false);
    setenv("XDG_CONFIG_HOME", settings.getFullPathName().toRawUTF8(), 1);
    const int result = runBenchmarksWithJuce(argc, argv);
    settings.deleteRecursively();
    return result;
}
