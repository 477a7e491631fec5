#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "support/ManualPlayHead.h"

// What one instance costs a host, against a plug-in of the same host-visible shape that does
// nothing (SilentShape.cpp), each loaded in a process of its own through the framework's VST3
// hosting, as a host's scanner or a project load does. The runs interleave the two plug-ins, so a
// change in the machine's load reaches both alike; the figures are ratios (instrument / shape).
//
//   InstanceCostBench [runs]        the table (9 runs unless told)
//   InstanceCostBench --one BUNDLE  one process's figures, as the table's runs take them
//   InstanceCostBench --library SO  what loading one shared library costs a process
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kWarmBlocks = 2000;
constexpr int kTimedBlocks = 40000;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

// The shared objects loaded into the process at the moment (the program and the vDSO included).
int loadedObjects()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info*, size_t, void* counted)
        {
            ++*static_cast<int*>(counted);
            return 0;
        },
        &count);
    return count;
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

struct Figures
{
    double instantiateSeconds = 0.0;  // process CPU time: find the class, describe it, instantiate
    double describeSeconds = 0.0;     // of which loading the module and describing the class
    double peakMiB = 0.0;             // the whole process's peak resident memory
    double idleBlockSeconds = 0.0;    // thread CPU time of one 64-sample block, transport stopped
    double playingBlockSeconds = 0.0; // the same with the transport playing the demo beat
    double librariesLoaded = 0.0;     // shared objects the module brought in, by instantiation
};

// Thread CPU time per block over kTimedBlocks blocks, after kWarmBlocks untimed ones.
double timeBlocks(juce::AudioPluginInstance& plugin, ostravel::ManualPlayHead& head)
{
    juce::AudioBuffer<float> buffer(
        std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer midi; // the notes the instrument sends out; room made as a host makes it
    midi.ensureSize(4096);
    auto run = [&](int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            midi.clear(); // what the block before handed back is the host's, not this block's input
            plugin.processBlock(buffer, midi);
            if (head.playing)
                head.advance(kBlock);
        }
    };
    run(kWarmBlocks);
    const double start = threadCpuSeconds();
    run(kTimedBlocks);
    return (threadCpuSeconds() - start) / kTimedBlocks;
}

int measureOne(const juce::String& bundle)
{
    const juce::ScopedJuceInitialiser_GUI framework;

    const int objectsBefore = loadedObjects();
    const double before = processCpuSeconds();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, bundle);
    const double described = processCpuSeconds() - before;
    if (descriptions.isEmpty())
    {
        std::fprintf(stderr, "no plug-in class in %s\n", bundle.toRawUTF8());
        return 1;
    }
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*descriptions[0], kRate, kBlock, error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "could not instantiate %s: %s\n", bundle.toRawUTF8(), error.toRawUTF8());
        return 1;
    }
    Figures figures;
    figures.instantiateSeconds = processCpuSeconds() - before;
    figures.describeSeconds = described;
    figures.librariesLoaded = static_cast<double>(loadedObjects() - objectsBefore);

    // The demo beat follows the host's transport.
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName(100) == "Host sync")
            parameter->setValue(1.0f);
    ostravel::ManualPlayHead head;
    head.playing = false;
    plugin->setPlayHead(&head);
    plugin->prepareToPlay(kRate, kBlock);
    figures.idleBlockSeconds = timeBlocks(*plugin, head);
    head.playing = true;
    figures.playingBlockSeconds = timeBlocks(*plugin, head);
    plugin->releaseResources();
    figures.peakMiB = peakResidentMiB();

    std::printf("%.9g %.9g %.9g %.9g %.9g %.9g\n", figures.instantiateSeconds, figures.peakMiB,
                figures.idleBlockSeconds, figures.playingBlockSeconds, figures.describeSeconds,
                figures.librariesLoaded);
    return 0;
}

bool runOne(const juce::String& bundle, Figures& figures)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    if (!child.start(juce::StringArray{self, "--one", bundle}, juce::ChildProcess::wantStdOut))
        return false;
    const auto output = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish(600000) || child.getExitCode() != 0)
        return false;
    return std::sscanf(output.toRawUTF8(), "%lf %lf %lf %lf %lf %lf", &figures.instantiateSeconds,
                       &figures.peakMiB, &figures.idleBlockSeconds, &figures.playingBlockSeconds,
                       &figures.describeSeconds, &figures.librariesLoaded) == 6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Process CPU time and resident memory added by loading one shared library, with everything it
// needs, into a process that has loaded nothing else yet.
int measureLibrary(const char* library)
{
    const double before = processCpuSeconds();
    const double residentBefore = peakResidentMiB();
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    std::printf("%.9g %.9g\n", processCpuSeconds() - before, peakResidentMiB() - residentBefore);
    return 0;
}

// The libraries the instrument opens when a feature first needs them (a chop by onsets, the
// import's fallback decoder, a .h2drumkit): what the first use costs the process, not its start.
void measureLibraries(int runs)
{
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    std::printf("\nShared libraries opened on a feature's first use, not at instantiation (median of %d "
                "processes)\n",
                runs);
    std::printf("%-20s %10s %12s\n", "library", "cpu ms", "resident MiB");
    for (const char* library : {"libaubio.so.5", "libsndfile.so.1", "libarchive.so.13"})
    {
        std::vector<double> times, resident;
        for (int run = 0; run < runs; ++run)
        {
            juce::ChildProcess child;
            double seconds = 0.0, mib = 0.0;
            if (child.start(juce::StringArray{self, "--library", library}, juce::ChildProcess::wantStdOut) &&
                std::sscanf(child.readAllProcessOutput().toRawUTF8(), "%lf %lf", &seconds, &mib) == 2)
            {
                times.push_back(seconds);
                resident.push_back(mib);
            }
        }
        if (!times.empty())
            std::printf("%-20s %10.2f %12.1f\n", library, 1e3 * median(times), median(resident));
    }
}

int measureAll(int runs)
{
    const juce::String instrument = OSTRAVEL_VST3_BUNDLE;
    const juce::String shape = OSTRAVEL_SHAPE_VST3_BUNDLE;
    const double blockSeconds = kBlock / kRate;

    std::printf("Ostravel against a do-nothing plug-in of its shape, %d interleaved runs, %d-sample blocks\n",
                runs, kBlock);
    std::printf("%-4s %12s %12s %12s %12s   %s\n", "run", "instantiate", "peak memory", "idle block",
                "playing block", "(ratios: Ostravel / shape)");
    std::vector<double> instantiate, peak, idle, playing;
    std::vector<Figures> ours, theirs;
    for (int run = 0; run < runs; ++run)
    {
        Figures a, b;
        // Alternate which goes first, so neither always meets a warmer machine.
        const bool instrumentFirst = run % 2 == 0;
        const bool ok = instrumentFirst ? runOne(instrument, a) && runOne(shape, b)
                                        : runOne(shape, b) && runOne(instrument, a);
        if (!ok)
        {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
        instantiate.push_back(a.instantiateSeconds / b.instantiateSeconds);
        peak.push_back(a.peakMiB / b.peakMiB);
        idle.push_back(a.idleBlockSeconds / b.idleBlockSeconds);
        playing.push_back(a.playingBlockSeconds / b.playingBlockSeconds);
        std::printf("%-4d %12.3f %12.3f %12.3f %12.3f\n", run + 1, instantiate.back(), peak.back(),
                    idle.back(), playing.back());
    }
    auto range = [](const char* name, const std::vector<double>& values)
    {
        std::printf("%-14s median %.3f, from %.3f to %.3f\n", name, median(values),
                    *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()));
    };
    std::printf("\nRatios over the runs\n");
    range("instantiate", instantiate);
    range("peak memory", peak);
    range("idle block", idle);
    range("playing block", playing);

    auto medianOf = [](const std::vector<Figures>& runsOf, double Figures::*member)
    {
        std::vector<double> values;
        for (const auto& figures : runsOf)
            values.push_back(figures.*member);
        return median(values);
    };
    std::printf("\nMedians              Ostravel        shape\n");
    std::printf("instantiate (ms)   %10.2f   %10.2f\n", 1e3 * medianOf(ours, &Figures::instantiateSeconds),
                1e3 * medianOf(theirs, &Figures::instantiateSeconds));
    std::printf("  loading, describing %6.2f   %10.2f\n", 1e3 * medianOf(ours, &Figures::describeSeconds),
                1e3 * medianOf(theirs, &Figures::describeSeconds));
    std::printf("peak memory (MiB)  %10.1f   %10.1f\n", medianOf(ours, &Figures::peakMiB),
                medianOf(theirs, &Figures::peakMiB));
    std::printf("idle (x real time) %10.0f   %10.0f\n",
                blockSeconds / medianOf(ours, &Figures::idleBlockSeconds),
                blockSeconds / medianOf(theirs, &Figures::idleBlockSeconds));
    std::printf("play (x real time) %10.0f   %10.0f\n",
                blockSeconds / medianOf(ours, &Figures::playingBlockSeconds),
                blockSeconds / medianOf(theirs, &Figures::playingBlockSeconds));
    std::printf("libraries loaded   %10.0f   %10.0f   (by the module, at instantiation)\n",
                medianOf(ours, &Figures::librariesLoaded), medianOf(theirs, &Figures::librariesLoaded));
    measureLibraries(runs);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && juce::String(argv[1]) == "--one")
        return measureOne(argv[2]);
    if (argc == 3 && juce::String(argv[1]) == "--library")
        return measureLibrary(argv[2]);
    const int runs = argc > 1 ? std::max(1, juce::String(argv[1]).getIntValue()) : 9;
    return measureAll(runs);
}
