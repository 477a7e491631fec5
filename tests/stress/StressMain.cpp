// The processor under load, as a host and a user would put it there at once: an audio thread
// calls processBlock with 64-sample blocks under the callback lock (as the VST3 client does),
// with MIDI notes, the sequencer running and recording, and host-sync jumps, while the message
// thread imports, deletes, trims, captures, edits segments and the chain, moves parameters,
// saves and restores, opens kits and opens, refreshes and closes the editor, in a random order
// fixed by the seed, and a host thread of its own saves, restores and opens kits at any moment.
//
// The audio thread is paced like a device (--pace N: each block starts at its deadline, at N
// times real time, on a real-time thread where the system allows it; default 4), or runs blocks
// back to back at normal priority with --pace 0.
//
// At the end (and after every restore) the sample memory's invariants must hold and a saved
// state must restore to itself. With --report, the time of every audio block (the wait for the
// lock included) is summarised against the 64-sample budget at 48 kHz.
//
//   OstravelStress [--seconds N] [--seed N] [--pace N] [--report] [--no-editor] [--no-host]
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "stress/BlockTimes.h"
#include "stress/StressAudioThread.h"
#include "stress/StressChecks.h"
#include "stress/StressHostThread.h"
#include "support/AudioFileFixtures.h"

using namespace ostravel;

namespace
{
struct Options
{
    double seconds = 60.0;
    juce::int64 seed = 1;
    double pace = 4.0; // multiples of real time; 0 runs blocks back to back
    bool report = false;
    bool editor = true;
    bool host = true;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue)
            options.seconds = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--seed" && hasValue)
            options.seed = juce::String(argv[++i]).getLargeIntValue();
        else if (arg == "--pace" && hasValue)
            options.pace = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--report")
            options.report = true;
        else if (arg == "--no-editor")
            options.editor = false;
        else if (arg == "--no-host")
            options.host = false;
        else
            return false;
    }
    return options.seconds > 0.0 && options.pace >= 0.0;
}

// What the message thread does, one kind per entry; the report names the worst block seen
// while each kind of command ran.
enum class Action
{
    importFile,
    importUnreadable,
    deleteSample,
    commitTrim,
    armCapture,
    recordCapture,
    stopOrCancelCapture,
    toggleStep,
    clearSegment,
    setBars,
    parseChain,
    moveParameter,
    switchTransport,
    postPads,
    saveAndRestore,
    openKit,
    openBrokenKit,
    undo,
    redo,
    openEditor,
    // On the host's thread (StressHostThread).
    hostSave,
    hostRestore,
    hostOpenKit,
    hostOpenBrokenKit,
    count
};

const char* nameOf(Action action)
{
    static constexpr std::array<const char*, static_cast<size_t>(Action::count)> names{
        "import a file",
        "import an unreadable file",
        "delete",
        "commit trim",
        "arm capture",
        "record capture",
        "stop capture",
        "toggle step",
        "clear segment",
        "set bars",
        "parse chain",
        "move parameter",
        "switch transport",
        "post pad hits",
        "save and restore",
        "open a kit",
        "open a broken kit",
        "undo",
        "redo",
        "open the editor",
        "host: save",
        "host: restore",
        "host: open a kit",
        "host: open a broken kit"};
    return names[static_cast<size_t>(action)];
}

class StressDriver final : public juce::Timer
{
public:
    StressDriver(const Options& optionsIn, Quarnel& processorIn)
        : options(optionsIn)
        , processor(processorIn)
        , random(optionsIn.seed)
    {
        writeFixtures();
        deadline = juce::Time::getMillisecondCounterHiRes() + options.seconds * 1000.0;
    }

    ~StressDriver() override { closeEditor(); }

    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline || checks.failed())
        {
            stopTimer();
            closeEditor();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }

        // The editor stays open for a few of its refreshes, painting now and then, then closes.
        if (editor != nullptr && --editorTicksLeft <= 0)
            closeEditor();
        if (editor != nullptr && random.nextInt(10) == 0)
            paintEditor();

        // A finished capture is stored by the editor's refresh; with the editor closed, by us.
        if (editor == nullptr && processor.instrument().captureState() == CaptureState::Done)
            processor.instrument().setStatusText(processor.instrument().finishCapture().message());

        const auto action = static_cast<Action>(random.nextInt(static_cast<int>(Action::hostSave)));
        const double start = BlockTimes::now();
        perform(action);
        spans.push_back({action, start, BlockTimes::now()});
        ++performed[static_cast<size_t>(action)];
    }

    StressChecks checks;

    struct Span
    {
        Action action;
        double start;
        double end;
    };
    std::vector<Span> spans;
    std::array<int, static_cast<size_t>(Action::count)> performed{};

    const std::array<juce::File, 2>& kitFiles() const { return kits; }
    const juce::File& brokenKitFile() const { return brokenKit; }

private:
    void perform(Action action)
    {
        const int slot = random.nextInt(kSlotCount);
        switch (action)
        {
            case Action::importFile:
                processor.instrument().setStatusText(
                    processor.instrument()
                        .importAudioFile(slot, audioFiles[static_cast<size_t>(random.nextInt(4))])
                        .message());
                break;
            case Action::importUnreadable:
                processor.instrument().setStatusText(
                    processor.instrument().importAudioFile(slot, scratch.file("not audio.wav")).message());
                break;
            case Action::deleteSample:
                processor.instrument().deleteSample(slot);
                break;
            case Action::commitTrim:
                processor.instrument().setParameterWithGesture("p" + juce::String(slot) + "_start",
                                                               random.nextFloat() * 0.5f);
                processor.instrument().setParameterWithGesture("p" + juce::String(slot) + "_end",
                                                               0.5f + random.nextFloat() * 0.5f);
                processor.instrument().commitTrim(slot);
                break;
            case Action::armCapture:
                processor.instrument().beginCapture(slot, false);
                break;
            case Action::recordCapture:
                processor.instrument().beginCapture(slot, true);
                break;
            case Action::stopOrCancelCapture:
                // What REC INPUT does to a recording and ARM INPUT to an armed capture.
                if (!processor.instrument().stopInputRecording())
                    processor.instrument().cancelInputArm();
                break;
            case Action::toggleStep:
                processor.instrument().toggleStep(slot, random.nextInt(Segment::maxSteps));
                break;
            case Action::clearSegment:
                processor.instrument().clearSegment();
                break;
            case Action::setBars:
                processor.instrument().setSegmentBars(1 + random.nextInt(kMaxBars));
                break;
            case Action::parseChain:
                processor.instrument().parseSongChain(juce::String(random.nextInt(100)) + ", " +
                                                      juce::String(random.nextInt(4)) + " x;" +
                                                      juce::String(random.nextInt(200)));
                break;
            case Action::moveParameter:
            {
                auto& parameters = processor.getParameters();
                auto* parameter = parameters[random.nextInt(parameters.size())];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost(random.nextFloat());
                parameter->endChangeGesture();
                break;
            }
            case Action::switchTransport:
                processor.instrument().setRunRequested(random.nextInt(4) != 0);
                processor.instrument().setStepRecord(random.nextInt(3) != 0);
                processor.instrument().setParameterWithGesture("sync", random.nextBool() ? 1.0f : 0.0f);
                processor.instrument().setParameterWithGesture("song", random.nextBool() ? 1.0f : 0.0f);
                processor.instrument().setParameterWithGesture("pattern",
                                                               static_cast<float>(random.nextInt(4)));
                break;
            case Action::postPads:
                for (int hit = 0; hit < 4; ++hit)
                    processor.instrument().queuePadHit(random.nextInt(kSlotCount),
                                                       0.2f + 0.8f * random.nextFloat());
                break;
            case Action::saveAndRestore:
            {
                juce::MemoryBlock block;
                processor.getStateInformation(block);
                checks.expect(processor.instrument().restoreState(block.getData(), block.getSize()),
                              "a saved state was refused on restore");
                checks.checkInvariants(processor, "after a restore");
                break;
            }
            case Action::openKit:
                checks.expect(
                    processor.instrument().openKit(kits[static_cast<size_t>(random.nextInt(2))]).succeeded(),
                    "a saved kit did not open");
                checks.checkInvariants(processor, "after opening a kit");
                break;
            case Action::openBrokenKit:
                checks.expect(!processor.instrument().openKit(brokenKit).succeeded(), "a broken kit opened");
                checks.checkInvariants(processor, "after a refused kit");
                break;
            case Action::undo:
                processor.instrument().undoEdit().message();
                checks.checkInvariants(processor, "after an undo");
                break;
            case Action::redo:
                processor.instrument().redoEdit().message();
                checks.checkInvariants(processor, "after a redo");
                break;
            case Action::openEditor:
                if (options.editor && editor == nullptr)
                    openEditor();
                break;
            case Action::hostSave:
            case Action::hostRestore:
            case Action::hostOpenKit:
            case Action::hostOpenBrokenKit:
            case Action::count:
                break;
        }
    }

    // The editor as a host creates it: its refresh timer runs and it paints on the message
    // thread; painting goes into an image here rather than onto a window of the display.
    void openEditor()
    {
        editor.reset(processor.createEditorIfNeeded());
        editorTicksLeft = 20 + random.nextInt(80); // a few refreshes at 20 Hz
    }

    void paintEditor()
    {
        if (editor != nullptr)
            editor->createComponentSnapshot(editor->getLocalBounds());
    }

    void closeEditor() { editor.reset(); }

    void writeFixtures()
    {
        using namespace AudioFileFixtures;
        const auto tone =
            makeAudio(2, 14400, [](int c, int i) { return sine(i, 220.0 + 110.0 * c, 48000.0, 0.7f); });
        const auto longTone =
            makeAudio(1, 3 * 44100, [](int, int i) { return sine(i, 97.0, 44100.0, 0.5f); });
        audioFiles = {write(scratch, Kind::wav24, "tone", 48000.0, tone),
                      write(scratch, Kind::flac, "tone", 48000.0, tone),
                      write(scratch, Kind::aiff, "long tone", 44100.0, longTone),
                      write(scratch, Kind::ogg, "tone", 48000.0, tone)};
        scratch.file("not audio.wav").replaceWithText("this is not a sound");

        // Two kits to open: the demo kit as it starts, and one with a few edits.
        kits[0] = scratch.file("demo.qrnkit");
        checks.expect(processor.instrument().saveKit(kits[0]).succeeded(), "could not write a kit");
        processor.instrument().toggleStep(5, 7);
        processor.instrument().setParameterWithGesture("p0_tune", 3.0f);
        kits[1] = scratch.file("edited.qrnkit");
        checks.expect(processor.instrument().saveKit(kits[1]).succeeded(), "could not write a kit");

        juce::MemoryBlock bytes;
        kits[1].loadFileAsData(bytes);
        bytes.setSize(bytes.getSize() / 2); // cut in the middle of the document
        brokenKit = scratch.writeBytes("broken.qrnkit", bytes);
    }

    const Options& options;
    Quarnel& processor;
    juce::Random random;
    double deadline = 0.0;

    AudioFileFixtures::ScratchFolder scratch;
    std::array<juce::File, 4> audioFiles;
    std::array<juce::File, 2> kits;
    juce::File brokenKit;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int editorTicksLeft = 0;
};

// Every block time as a fraction of the 64-sample budget, and the worst block that ran while
// each kind of command was in progress.
void report(const BlockTimes& times, const BlockTimes& waits, const BlockTimes& work,
            const StressDriver& driver, const std::vector<StressHostThread::Span>& hostCommands,
            juce::int64 deadlinesMissed)
{
    const double budget = 64.0 / 48000.0;
    std::printf("blocks: %lld, deadlines missed: %lld\n", static_cast<long long>(times.count()),
                static_cast<long long>(deadlinesMissed));
    std::printf(
        "block time / 64-sample budget (1.333 ms): median %.4f, 99.9th percentile %.4f, maximum %.4f\n",
        times.percentile(0.5) / budget, times.percentile(0.999) / budget, times.maximum() / budget);
    std::printf(
        "of which the wait for the callback lock:  median %.4f, 99.9th percentile %.4f, maximum %.4f\n",
        waits.percentile(0.5) / budget, waits.percentile(0.999) / budget, waits.maximum() / budget);
    std::printf(
        "processor time in processBlock:           median %.4f, 99.9th percentile %.4f, maximum %.4f\n",
        work.percentile(0.5) / budget, work.percentile(0.999) / budget, work.maximum() / budget);

    // Per command: the worst whole block, the worst wait for the lock and the worst processor
    // time in processBlock of any block that overlapped it.
    struct Worst
    {
        double block = 0.0, wait = 0.0, cpu = 0.0;
    };
    std::map<Action, Worst> worst;
    auto performed = driver.performed;
    const auto note = [&](Action action, double start, double end)
    {
        auto& w = worst[action];
        w.block = std::max(w.block, times.worstBetween(start, end));
        w.wait = std::max(w.wait, waits.worstBetween(start, end));
        w.cpu = std::max(w.cpu, work.worstBetween(start, end));
    };
    for (const auto& span : driver.spans)
        note(span.action, span.start, span.end);
    for (const auto& span : hostCommands)
    {
        const auto action =
            static_cast<Action>(static_cast<int>(Action::hostSave) + static_cast<int>(span.command));
        note(action, span.start, span.end);
        ++performed[static_cast<size_t>(action)];
    }
    std::printf("worst block while the message thread did each command (fractions of the budget):\n");
    std::printf("  %-26s %8s %8s %8s\n", "", "block", "wait", "cpu");
    for (const auto& [action, w] : worst)
        std::printf("  %-26s %8.4f %8.4f %8.4f  (%d times)\n", nameOf(action), w.block / budget,
                    w.wait / budget, w.cpu / budget, performed[static_cast<size_t>(action)]);
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr,
                     "usage: %s [--seconds N] [--seed N] [--pace N] [--report] [--no-editor] [--no-host]\n",
                     argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;
    {
        Quarnel processor;
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
        for (int k = 1; k <= kVoiceCount; ++k)
            layout.outputBuses.getReference(k) = juce::AudioChannelSet::mono();
        if (!processor.setBusesLayout(layout))
            return 1;
        processor.prepareToPlay(48000.0, 64);
        processor.instrument().setRunRequested(true);
        processor.instrument().setStepRecord(true);

        BlockTimes times(options.report ? options.seconds : 0.0);
        BlockTimes waits(options.report ? options.seconds : 0.0);
        BlockTimes work(options.report ? options.seconds : 0.0);
        StressAudioThread audio(processor, times, waits, work, options.seed, options.pace);
        StressDriver driver(options, processor);
        StressHostThread host(processor, driver.kitFiles(), driver.brokenKitFile(), options.seed);
        audio.startThread(juce::Thread::Priority::high);
        juce::String priority;
        audio.realtimeGranted(priority);
        std::printf("%s\n", priority.toRawUTF8());
        if (options.host)
            host.startThread();
        driver.startTimer(2);
        juce::MessageManager::getInstance()->runDispatchLoop();
        host.stopThread(60000);
        audio.stopThread(2000);

        if (driver.checks.failed() || host.failed())
            result = 1;

        // The kit as the run left it: the invariants hold and its save restores to itself.
        const auto problem = kitInvariantViolation(processor);
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        Quarnel reopened;
        const bool reopenedAccepted = reopened.instrument().restoreState(saved.getData(), saved.getSize());
        juce::MemoryBlock again;
        reopened.getStateInformation(again);
        if (!problem.empty() || !reopenedAccepted || !(saved == again))
        {
            std::fprintf(stderr, "FAILED at the end: %s%s\n", problem.c_str(),
                         saved == again ? "" : " (the saved state does not restore to itself)");
            result = 1;
        }

        std::printf("%lld audio blocks, %zu commands, %zu on the host's thread\n",
                    static_cast<long long>(audio.blocksRun()), driver.spans.size(), host.commands().size());
        if (options.report)
            report(times, waits, work, driver, host.commands(), audio.deadlinesMissed());
    }
    return result;
}
