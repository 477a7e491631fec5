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
// lock included) is summarised against the 64-sample budget at 48 kHz, and every critical
// section the other threads went through under the callback lock (LockHolds, fed by the probe
// in OrderedLock) is laid beside the command it belonged to, with what the holder did in it:
// its processor time against the wall time, its page faults and context switches.
//
//   OstravelStress [--seconds N] [--seed N] [--pace N] [--report] [--no-editor] [--no-host]
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "stress/BlockTimes.h"
#include "stress/LockHolds.h"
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
    // This program's own check of the memory after a restore, an opening, an undo or a redo.
    checkMemory,
    // On the host's thread (StressHostThread), in the order of its commands.
    hostSave,
    hostRestore,
    hostOpenKit,
    hostOpenBrokenKit,
    hostCheckMemory,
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
        "check the memory (ours)",
        "host: save",
        "host: restore",
        "host: open a kit",
        "host: open a broken kit",
        "host: check memory (ours)"};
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
        if (editor == nullptr && processor.instrument().capture().captureState() == CaptureState::Done)
            processor.instrument().panel().setStatusText(
                processor.instrument().capture().finishCapture().message());

        const auto action = static_cast<Action>(random.nextInt(static_cast<int>(Action::checkMemory)));
        const double start = BlockTimes::now();
        const char* check = perform(action);
        const double end = BlockTimes::now();
        spans.push_back({action, start, end});
        ++performed[static_cast<size_t>(action)];
        // The check is timed apart from the command, so that its copy of the memory under the
        // lock is not counted as the command's.
        if (check != nullptr)
        {
            checks.checkInvariants(processor, check);
            spans.push_back({Action::checkMemory, end, BlockTimes::now()});
            ++performed[static_cast<size_t>(Action::checkMemory)];
        }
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
    // Returns when the memory should be checked after the command, or nullptr.
    const char* perform(Action action)
    {
        const int slot = random.nextInt(kSlotCount);
        switch (action)
        {
            case Action::importFile:
                processor.instrument().panel().setStatusText(
                    processor.instrument()
                        .kit()
                        .importAudioFile(slot, audioFiles[static_cast<size_t>(random.nextInt(4))])
                        .message());
                break;
            case Action::importUnreadable:
                processor.instrument().panel().setStatusText(
                    processor.instrument()
                        .kit()
                        .importAudioFile(slot, scratch.file("not audio.wav"))
                        .message());
                break;
            case Action::deleteSample:
                processor.instrument().kit().deleteSample(slot);
                break;
            case Action::commitTrim:
                processor.instrument().parameters().setWithGesture("p" + juce::String(slot) + "_start",
                                                                   random.nextFloat() * 0.5f);
                processor.instrument().parameters().setWithGesture("p" + juce::String(slot) + "_end",
                                                                   0.5f + random.nextFloat() * 0.5f);
                processor.instrument().kit().commitTrim(slot);
                break;
            case Action::armCapture:
                processor.instrument().capture().beginCapture(slot, false);
                break;
            case Action::recordCapture:
                processor.instrument().capture().beginCapture(slot, true);
                break;
            case Action::stopOrCancelCapture:
                // What REC INPUT does to a recording and ARM INPUT to an armed capture.
                if (!processor.instrument().capture().stopInputRecording())
                    processor.instrument().capture().cancelInputArm();
                break;
            case Action::toggleStep:
                processor.instrument().sequences().toggleStep(slot, random.nextInt(Segment::maxSteps));
                break;
            case Action::clearSegment:
                processor.instrument().sequences().clearSegment();
                break;
            case Action::setBars:
                processor.instrument().sequences().setSegmentBars(1 + random.nextInt(kMaxBars));
                break;
            case Action::parseChain:
                processor.instrument().sequences().parseSongChain(juce::String(random.nextInt(100)) + ", " +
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
                processor.instrument().sequences().setRunRequested(random.nextInt(4) != 0);
                processor.instrument().sequences().setStepRecord(random.nextInt(3) != 0);
                processor.instrument().parameters().setWithGesture("sync", random.nextBool() ? 1.0f : 0.0f);
                processor.instrument().parameters().setWithGesture("song", random.nextBool() ? 1.0f : 0.0f);
                processor.instrument().parameters().setWithGesture("pattern",
                                                                   static_cast<float>(random.nextInt(4)));
                break;
            case Action::postPads:
                for (int hit = 0; hit < 4; ++hit)
                    processor.instrument().audio().queuePadHit(random.nextInt(kSlotCount),
                                                               0.2f + 0.8f * random.nextFloat());
                break;
            case Action::saveAndRestore:
            {
                juce::MemoryBlock block;
                processor.getStateInformation(block);
                checks.expect(processor.instrument().files().restoreState(block.getData(), block.getSize()),
                              "a saved state was refused on restore");
                return "after a restore";
            }
            case Action::openKit:
                checks.expect(processor.instrument()
                                  .files()
                                  .openKit(kits[static_cast<size_t>(random.nextInt(2))])
                                  .succeeded(),
                              "a saved kit did not open");
                return "after opening a kit";
            case Action::openBrokenKit:
                checks.expect(!processor.instrument().files().openKit(brokenKit).succeeded(),
                              "a broken kit opened");
                return "after a refused kit";
            case Action::undo:
                processor.instrument().edits().undoEdit();
                return "after an undo";
            case Action::redo:
                processor.instrument().edits().redoEdit();
                return "after a redo";
            case Action::openEditor:
                if (options.editor && editor == nullptr)
                    openEditor();
                break;
            case Action::checkMemory:
            case Action::hostSave:
            case Action::hostRestore:
            case Action::hostOpenKit:
            case Action::hostOpenBrokenKit:
            case Action::hostCheckMemory:
            case Action::count:
                break;
        }
        return nullptr;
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
        checks.expect(processor.instrument().files().saveKit(kits[0]).succeeded(), "could not write a kit");
        processor.instrument().sequences().toggleStep(5, 7);
        processor.instrument().parameters().setWithGesture("p0_tune", 3.0f);
        kits[1] = scratch.file("edited.qrnkit");
        checks.expect(processor.instrument().files().saveKit(kits[1]).succeeded(), "could not write a kit");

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

constexpr double kBudget = 64.0 / 48000.0;

// One command of either thread, as the report names it.
struct CommandSpan
{
    Action action;
    double start;
    double end;
};

// Every command of both threads, the host's under their own names.
struct Commands
{
    std::vector<CommandSpan> message; // in the order they ran, as is each list
    std::vector<CommandSpan> host;
    std::array<int, static_cast<size_t>(Action::count)> performed{};

    Commands(const StressDriver& driver, const std::vector<StressHostThread::Span>& hostSpans)
        : performed(driver.performed)
    {
        for (const auto& span : driver.spans)
            message.push_back({span.action, span.start, span.end});
        for (const auto& span : hostSpans)
        {
            const auto action =
                static_cast<Action>(static_cast<int>(Action::hostSave) + static_cast<int>(span.command));
            host.push_back({action, span.start, span.end});
            ++performed[static_cast<size_t>(action)];
        }
    }
};

// Every block time as a fraction of the 64-sample budget, and the worst block that ran while
// each kind of command was in progress.
void reportBlocks(const BlockTimes& times, const BlockTimes& waits, const BlockTimes& work,
                  const Commands& commands, juce::int64 deadlinesMissed)
{
    std::printf("blocks: %lld, deadlines missed: %lld\n", static_cast<long long>(times.count()),
                static_cast<long long>(deadlinesMissed));
    std::printf(
        "block time / 64-sample budget (1.333 ms): median %.4f, 99.9th percentile %.4f, maximum %.4f\n",
        times.percentile(0.5) / kBudget, times.percentile(0.999) / kBudget, times.maximum() / kBudget);
    std::printf(
        "of which the wait for the callback lock:  median %.4f, 99.9th percentile %.4f, maximum %.4f\n",
        waits.percentile(0.5) / kBudget, waits.percentile(0.999) / kBudget, waits.maximum() / kBudget);
    std::printf(
        "processor time in processBlock:           median %.4f, 99.9th percentile %.4f, maximum %.4f\n",
        work.percentile(0.5) / kBudget, work.percentile(0.999) / kBudget, work.maximum() / kBudget);

    // Per command: the worst whole block, the worst wait for the lock and the worst processor
    // time in processBlock of any block that overlapped it.
    struct Worst
    {
        double block = 0.0, wait = 0.0, cpu = 0.0;
    };
    std::map<Action, Worst> worst;
    for (const auto* spans : {&commands.message, &commands.host})
        for (const auto& span : *spans)
        {
            auto& w = worst[span.action];
            w.block = std::max(w.block, times.worstBetween(span.start, span.end));
            w.wait = std::max(w.wait, waits.worstBetween(span.start, span.end));
            w.cpu = std::max(w.cpu, work.worstBetween(span.start, span.end));
        }
    std::printf("worst block while the message thread did each command (fractions of the budget):\n");
    std::printf("  %-26s %8s %8s %8s\n", "", "block", "wait", "cpu");
    for (const auto& [action, w] : worst)
        std::printf("  %-26s %8.4f %8.4f %8.4f  (%d times)\n", nameOf(action), w.block / kBudget,
                    w.wait / kBudget, w.cpu / kBudget, commands.performed[static_cast<size_t>(action)]);
}

// The command a thread was running at `moment` (its spans in the order they ran), or nullptr
// between its commands.
const CommandSpan* spanAt(const std::vector<CommandSpan>& spans, double moment)
{
    const auto after = std::upper_bound(spans.begin(), spans.end(), moment,
                                        [](double t, const CommandSpan& span) { return t < span.start; });
    return after != spans.begin() && moment <= (after - 1)->end ? &*(after - 1) : nullptr;
}

// What a thread used in one stretch, as fractions of the budget and counts.
void printUsage(const ThreadUsage& used)
{
    std::printf("%8.4f %8.4f %6ld %6ld %5ld %5ld", used.wall / kBudget, used.cpu / kBudget, used.minorFaults,
                used.majorFaults, used.voluntarySwitches, used.involuntarySwitches);
}

// The rows of the hold report past the commands: holds on a thread between its commands.
enum class Between
{
    messageThread = static_cast<int>(Action::count), // the editor's refresh, the processor's timer
    hostThread,
    otherThread,
};

// Each critical section under the callback lock, laid beside the command its thread was
// running (or the time between its commands), and each long wait of the audio thread beside
// the hold it waited for.
class HoldReport
{
public:
    HoldReport(const LockHolds& holdsIn, const BlockTimes& waits, const Commands& commandsIn,
               int messageThreadIn, int hostThreadIn)
        : holds(holdsIn)
        , commands(commandsIn)
        , messageThread(messageThreadIn)
        , hostThread(hostThreadIn)
        , caused(holdsIn.count(), 0.0)
    {
        waits.forEachSlow(
            [&](double start, double seconds)
            {
                const auto index = holds.holdReleasedDuring(start, start + seconds);
                if (index < caused.size())
                    caused[index] = std::max(caused[index], seconds);
                slowWaits.push_back({start, seconds, index});
            });
    }

    void print() const
    {
        std::printf("callback lock held %zu times by threads other than the audio thread%s\n", holds.count(),
                    holds.dropped() > 0 ? " (more than the records kept)" : "");
        printLongestHolds();
        printLongestWaits();
        printWhereLongWaitsWent(0.05);
    }

private:
    // Per command: the median wall time of its holds, its longest hold (wall and processor time
    // as fractions of the budget, minor and major page faults, voluntary and involuntary
    // context switches inside it), the longest wait of the audio thread that one of its holds
    // caused, and the page faults of all its holds together.
    void printLongestHolds() const
    {
        struct Row
        {
            std::vector<double> walls;
            LockHolds::Hold longest;
            double wait = 0.0;
            long faults = 0;
        };
        std::map<int, Row> rows;
        for (size_t i = 0; i < holds.count(); ++i)
        {
            auto& row = rows[rowOf(holds[i])];
            row.walls.push_back(holds[i].used.wall);
            if (holds[i].used.wall > row.longest.used.wall)
                row.longest = holds[i];
            row.wait = std::max(row.wait, caused[i]);
            row.faults += holds[i].used.minorFaults + holds[i].used.majorFaults;
        }
        std::printf(
            "holds of the callback lock in each command (fractions of the budget: the median hold, the "
            "longest with its processor time, page faults and context switches, the longest wait a hold "
            "caused):\n");
        std::printf("  %-32s %8s %8s %8s %6s %6s %5s %5s %8s\n", "", "median", "hold", "cpu", "minflt",
                    "majflt", "vcsw", "ivcsw", "wait");
        for (auto& [row, figures] : rows)
        {
            auto& walls = figures.walls;
            std::nth_element(walls.begin(), walls.begin() + static_cast<std::ptrdiff_t>(walls.size() / 2),
                             walls.end());
            std::printf("  %-32s %8.4f ", nameOfRow(row), walls[walls.size() / 2] / kBudget);
            printUsage(figures.longest.used);
            std::printf(" %8.4f  (%zu holds, %ld faults in all)\n", figures.wait / kBudget, walls.size(),
                        figures.faults);
        }
    }

    // The longest waits, each with the hold it waited for and how long after that hold's end
    // the audio thread had the lock.
    void printLongestWaits() const
    {
        auto longest = slowWaits;
        const size_t shown = std::min<size_t>(longest.size(), 8);
        std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(shown),
                          longest.end(), [](const Wait& a, const Wait& b) { return a.seconds > b.seconds; });
        std::printf("longest waits for the callback lock and the hold each waited for:\n");
        std::printf("  %8s  %-32s %8s %8s %6s %6s %5s %5s %8s\n", "wait", "held in", "hold", "cpu", "minflt",
                    "majflt", "vcsw", "ivcsw", "wake");
        for (size_t k = 0; k < shown; ++k)
        {
            const auto& wait = longest[k];
            std::printf("  %8.4f  ", wait.seconds / kBudget);
            if (wait.hold >= holds.count())
            {
                std::printf("%-32s\n", "(no hold recorded)");
                continue;
            }
            const auto& hold = holds[wait.hold];
            std::printf("%-32s ", nameOfRow(rowOf(hold)));
            printUsage(hold.used);
            std::printf(" %8.4f\n", (wait.start + wait.seconds - hold.start - hold.used.wall) / kBudget);
        }
    }

    // Every wait longer than `fraction` of the budget, split into the part its hold ran on the
    // holder's core (the hold's processor time, in proportion to the part of the hold inside the
    // wait), the part the holder was off its core, and the part after the hold ended (the audio
    // thread being woken and put on a core); waits no recorded hold explains count apart.
    void printWhereLongWaitsWent(double fraction) const
    {
        int count = 0;
        double total = 0.0, onCore = 0.0, offCore = 0.0, waking = 0.0, unexplained = 0.0;
        for (const auto& wait : slowWaits)
        {
            if (wait.seconds <= fraction * kBudget)
                continue;
            ++count;
            total += wait.seconds;
            const double end = wait.start + wait.seconds;
            if (wait.hold >= holds.count())
            {
                unexplained += wait.seconds;
                continue;
            }
            const auto& hold = holds[wait.hold];
            const double holdEnd = hold.start + hold.used.wall;
            const double inside = std::max(0.0, std::min(holdEnd, end) - std::max(hold.start, wait.start));
            const double share = hold.used.wall > 0.0 ? std::min(1.0, hold.used.cpu / hold.used.wall) : 1.0;
            onCore += inside * share;
            offCore += inside * (1.0 - share);
            waking += std::max(0.0, end - std::max(holdEnd, wait.start));
        }
        const auto percent = [&](double part) { return total > 0.0 ? 100.0 * part / total : 0.0; };
        std::printf(
            "waits over %.2f budget: %d; of their time, the holder running %.0f %%, the holder off its "
            "core %.0f %%, the audio thread waking after the release %.0f %%, no recorded holder %.0f %%\n",
            fraction, count, percent(onCore), percent(offCore), percent(waking), percent(unexplained));
    }

    int rowOf(const LockHolds::Hold& hold) const
    {
        const bool onMessage = hold.thread == messageThread;
        if (!onMessage && hold.thread != hostThread)
            return static_cast<int>(Between::otherThread);
        if (const auto* span = spanAt(onMessage ? commands.message : commands.host, hold.start))
            return static_cast<int>(span->action);
        return static_cast<int>(onMessage ? Between::messageThread : Between::hostThread);
    }

    static const char* nameOfRow(int row)
    {
        if (row < static_cast<int>(Action::count))
            return nameOf(static_cast<Action>(row));
        switch (static_cast<Between>(row))
        {
            case Between::messageThread:
                return "message thread, between commands";
            case Between::hostThread:
                return "host: between commands";
            case Between::otherThread:
                break;
        }
        return "another thread";
    }

    struct Wait
    {
        double start;
        double seconds;
        size_t hold; // holds.count() when none was recorded
    };

    const LockHolds& holds;
    const Commands& commands;
    const int messageThread;
    const int hostThread;
    std::vector<double> caused; // per hold, the longest wait it caused
    std::vector<Wait> slowWaits;
};

// The name of the command running on a thread at `moment`, or "-" between commands.
const char* commandAt(const std::vector<CommandSpan>& spans, double moment)
{
    const auto* span = spanAt(spans, moment);
    return span != nullptr ? nameOf(span->action) : "-";
}

// The audio thread's own side: the processBlock that took longest and the one that used the
// most processor time, with its page faults and context switches, and what the other two
// threads were doing as it began.
void reportAudioBlocks(const StressAudioThread& audio, const Commands& commands)
{
    std::printf("processBlock on the audio thread (fractions of the budget; its page faults and context "
                "switches; what the message thread and the host thread were doing):\n");
    std::printf("  %-20s %8s %8s %6s %6s %5s %5s\n", "", "wall", "cpu", "minflt", "majflt", "vcsw", "ivcsw");
    const auto row = [&](const char* name, const StressAudioThread::BlockUsage& block)
    {
        std::printf("  %-20s ", name);
        printUsage(block.used);
        std::printf("  (%s; %s)\n", commandAt(commands.message, block.start),
                    commandAt(commands.host, block.start));
    };
    row("longest", audio.longestBlock());
    row("most processor time", audio.busiestBlock());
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
    // The desktop, made when the first editor opens, asks a child process for the system's
    // theme (the framework forks for it). A fork makes every page of this process copy-on-write,
    // so that the next write to each one takes a page fault: rooms written before the lock to
    // spare it exactly that, and the audio thread's own state. It is made here, before anything
    // the run measures exists.
    juce::Desktop::getInstance();
    const int messageThread = LockHolds::currentThread();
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
        processor.instrument().sequences().setRunRequested(true);
        processor.instrument().sequences().setStepRecord(true);

        BlockTimes times(options.report ? options.seconds : 0.0);
        BlockTimes waits(options.report ? options.seconds : 0.0);
        BlockTimes work(options.report ? options.seconds : 0.0);
        StressAudioThread audio(processor, times, waits, work, options.seed, options.pace, options.report);
        // Every critical section of the other threads under the callback lock, recorded in every
        // run (so that the sanitizer runs check the recording as well).
        LockHolds holds(options.seconds);
        callbackLockProbe.store(&holds, std::memory_order_release);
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
        callbackLockProbe.store(nullptr, std::memory_order_release);

        if (driver.checks.failed() || host.failed())
            result = 1;

        // The kit as the run left it: the invariants hold and its save restores to itself.
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        SoundEngine slots;
        const auto problem = savedKitViolation(saved, slots);
        Quarnel reopened;
        const bool reopenedAccepted =
            reopened.instrument().files().restoreState(saved.getData(), saved.getSize());
        juce::MemoryBlock again;
        reopened.getStateInformation(again);
        if (!problem.empty() || !reopenedAccepted || !(saved == again))
        {
            std::fprintf(stderr, "FAILED at the end: %s%s\n", problem.c_str(),
                         saved == again ? "" : " (the saved state does not restore to itself)");
            result = 1;
        }

        const Commands commands(driver, host.commands());
        const auto commandsOf = [&](const std::vector<CommandSpan>& spans)
        {
            return std::count_if(spans.begin(), spans.end(),
                                 [](const CommandSpan& span) {
                                     return span.action != Action::checkMemory &&
                                            span.action != Action::hostCheckMemory;
                                 });
        };
        std::printf("%lld audio blocks, %ld commands, %ld on the host's thread\n",
                    static_cast<long long>(audio.blocksRun()),
                    static_cast<long>(commandsOf(commands.message)),
                    static_cast<long>(commandsOf(commands.host)));
        if (options.report)
        {
            reportBlocks(times, waits, work, commands, audio.deadlinesMissed());
            HoldReport(holds, waits, commands, messageThread, host.threadId()).print();
            reportAudioBlocks(audio, commands);
        }
    }
    return result;
}
