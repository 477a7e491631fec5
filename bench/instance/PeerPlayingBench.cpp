#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "support/ManualPlayHead.h"

// What playing a beat costs against another drum plug-in through the same host: the built
// Ostravel (VST3 and LV2) plays its demo beat in host sync, the other drum machine (an LV2) plays
// a beat of the same density fed as MIDI, each in a process of its own through the framework's
// hosting, the runs interleaved so a change in the machine's load reaches all alike.
//
//   PeerPlayingBench [runs]                  the table (7 runs unless told)
//   PeerPlayingBench --one vst3 BUNDLE       one process's seconds per playing block
//   PeerPlayingBench --one lv2 URI           the same for an LV2, found in the LV2 folders
//   PeerPlayingBench --one peer URI          the other drum machine fed the MIDI beat
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr double kBpm = 120.0;
constexpr int kWarmBlocks = 2000;
constexpr int kTimedBlocks = 40000;
constexpr const char* kPeerUri = "http://gareus.org/oss/lv2/avldrums#BlackPearl";

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

// One bar of 4/4 in eighths, as dense as Ostravel's demo beat (fifteen notes a bar): hats on every
// eighth, kick on 1, the "and" of 2, 3 and the "and" of 3, snare on 2 and 4 and the "and" of 4,
// on the General MIDI drum notes.
struct Hit
{
    int eighth;
    int note;
};
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42;
constexpr std::array<Hit, 15> kBar{{{0, kKick},
                                    {0, kClosedHat},
                                    {1, kClosedHat},
                                    {2, kSnare},
                                    {2, kClosedHat},
                                    {3, kKick},
                                    {3, kClosedHat},
                                    {4, kKick},
                                    {4, kClosedHat},
                                    {5, kKick},
                                    {5, kClosedHat},
                                    {6, kSnare},
                                    {6, kClosedHat},
                                    {7, kSnare},
                                    {7, kClosedHat}}};

// The beat's MIDI for the block starting at `start`: note-ons at their sample, note-offs an
// eighth later (a drum sounds out either way).
void beatForBlock(juce::MidiBuffer& midi, juce::int64 start)
{
    const auto samplesPerEighth = static_cast<juce::int64>(kRate * 60.0 / kBpm / 2.0);
    const juce::int64 next = (start + samplesPerEighth - 1) / samplesPerEighth * samplesPerEighth;
    if (next >= start + kBlock)
        return; // no eighth starts in this block: the host hands over nothing
    const auto eighth = static_cast<int>(next / samplesPerEighth % 8);
    const int offset = static_cast<int>(next - start);
    for (const auto& hit : kBar)
    {
        if (hit.eighth == (eighth + 7) % 8)
            midi.addEvent(juce::MidiMessage::noteOff(10, hit.note), offset);
        if (hit.eighth == eighth)
            midi.addEvent(juce::MidiMessage::noteOn(10, hit.note, static_cast<juce::uint8>(100)), offset);
    }
}

std::unique_ptr<juce::AudioPluginInstance> instantiate(juce::AudioPluginFormat& format,
                                                       const juce::String& id)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, id);
    if (descriptions.isEmpty())
    {
        std::fprintf(stderr, "no plug-in %s\n", id.toRawUTF8());
        return {};
    }
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*descriptions[0], kRate, kBlock, error);
    if (plugin == nullptr)
        std::fprintf(stderr, "could not instantiate %s: %s\n", id.toRawUTF8(), error.toRawUTF8());
    return plugin;
}

int measureOne(const juce::String& kind, const juce::String& id)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (kind == "vst3")
        format = std::make_unique<juce::VST3PluginFormat>();
    else
    {
        // The LV2 world also reads ~/.lv2, where an installed copy of Ostravel with the same URI
        // would win over the build's: while it is set up, the home folder is an empty one.
        const juce::TemporaryFile emptyHome;
        emptyHome.getFile().createDirectory();
        const juce::String previousHome = juce::SystemStats::getEnvironmentVariable("HOME", "");
        setenv("HOME", emptyHome.getFile().getFullPathName().toRawUTF8(), 1);
        format = std::make_unique<juce::LV2PluginFormat>();
        setenv("HOME", previousHome.toRawUTF8(), 1);
        emptyHome.getFile().deleteRecursively();
        if (kind == "lv2")
            format->searchPathsForPlugins(
                juce::FileSearchPath(juce::File(OSTRAVEL_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                true, false);
    }
    auto plugin = instantiate(*format, id);
    if (plugin == nullptr)
        return 1;

    const bool fedMidi = kind == "peer";
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName(100) == "Host sync")
            parameter->setValue(1.0f);
    ostravel::ManualPlayHead head;
    head.playing = !fedMidi;
    head.bpm = kBpm;
    plugin->setPlayHead(&head);
    plugin->prepareToPlay(kRate, kBlock);

    juce::AudioBuffer<float> buffer(
        std::max(plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    juce::int64 position = 0;
    auto block = [&]
    {
        buffer.clear();
        midi.clear();
        if (fedMidi)
            beatForBlock(midi, position);
        plugin->processBlock(buffer, midi);
        position += kBlock;
        head.advance(kBlock);
    };

    // A plug-in that loads its samples in the background sounds only once that is done: play
    // until a bar has sounded, giving the loading thread time between blocks.
    const auto barBlocks = static_cast<int>(kRate * 60.0 / kBpm * 4.0) / kBlock;
    for (int attempt = 0;; ++attempt)
    {
        float peak = 0.0f;
        for (int b = 0; b < barBlocks; ++b)
        {
            block();
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                peak = std::max(peak, buffer.getMagnitude(c, 0, kBlock));
        }
        if (peak > 0.0f)
            break;
        if (attempt == 200)
        {
            std::fprintf(stderr, "%s stayed silent\n", id.toRawUTF8());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    for (int b = 0; b < kWarmBlocks; ++b)
        block();
    const double start = threadCpuSeconds();
    for (int b = 0; b < kTimedBlocks; ++b)
        block();
    const double perBlock = (threadCpuSeconds() - start) / kTimedBlocks;

    // What was timed was a beat: four more bars sound, and their notes (those fed in, or those
    // Ostravel sends out as it plays) say the density.
    constexpr int kCheckBars = 4;
    int notes = 0;
    float peak = 0.0f;
    juce::MidiBuffer fed;
    for (int b = 0; b < barBlocks * kCheckBars; ++b)
    {
        fed.clear();
        beatForBlock(fed, position);
        block();
        if (fedMidi)
            for (const auto metadata : fed)
                notes += metadata.getMessage().isNoteOn() ? 1 : 0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = std::max(peak, buffer.getMagnitude(c, 0, kBlock));
        if (!fedMidi)
            for (const auto metadata : midi)
                notes += metadata.getMessage().isNoteOn() ? 1 : 0;
    }
    std::fprintf(stderr, "%s: %.1f notes a bar, peak %.3f\n", id.toRawUTF8(),
                 static_cast<double>(notes) / kCheckBars, static_cast<double>(peak));
    if (peak <= 0.0f)
    {
        std::fprintf(stderr, "%s fell silent\n", id.toRawUTF8());
        return 1;
    }
    plugin->releaseResources();
    std::printf("%.9g\n", perBlock);
    return 0;
}

double runOne(const juce::String& kind, const juce::String& id)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    if (!child.start(juce::StringArray{self, "--one", kind, id}, juce::ChildProcess::wantStdOut))
        return 0.0;
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    return out.trim().getDoubleValue();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int table(int runs)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    {
        juce::LV2PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, kPeerUri);
        if (found.isEmpty())
        {
            std::printf("skipped: the drum machine to compare with (%s, Debian's avldrums.lv2) is not "
                        "installed\n",
                        kPeerUri);
            return 0;
        }
    }
    const double blockSeconds = kBlock / kRate;
    std::vector<double> vst3, lv2, peer;
    std::printf("playing at %d-sample blocks, %.0f BPM, x real time; %d interleaved runs\n", kBlock, kBpm,
                runs);
    std::printf("%4s %12s %12s %12s %10s\n", "run", "VST3", "LV2", "peer LV2", "LV2/peer");
    for (int run = 0; run < runs; ++run)
    {
        vst3.push_back(blockSeconds / runOne("vst3", OSTRAVEL_VST3_BUNDLE));
        lv2.push_back(blockSeconds / runOne("lv2", OSTRAVEL_LV2_URI));
        peer.push_back(blockSeconds / runOne("peer", kPeerUri));
        std::printf("%4d %12.0f %12.0f %12.0f %10.3f\n", run + 1, vst3.back(), lv2.back(), peer.back(),
                    lv2.back() / peer.back());
    }
    std::printf("%4s %12.0f %12.0f %12.0f %10.3f\n", "med", median(vst3), median(lv2), median(peer),
                median(lv2) / median(peer));
    std::printf("VST3 / peer LV2: %.3f\n", median(vst3) / median(peer));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && juce::String(argv[1]) == "--one")
        return measureOne(argv[2], argv[3]);
    return table(argc > 1 ? juce::String(argv[1]).getIntValue() : 7);
}
