#include <gtest/gtest.h>

#include "RenderTransport.h"
#include "host/HostState.h"
#include "host/HostedOstravel.h"
#include "support/AudioFileFixtures.h"
#include "support/ToolProcess.h"

namespace ostravel
{

using HostedOstravel::parameterNamed;

// The renderer against the plug-in as a host loads it: a kit the plug-in saved sounds the same
// through the tool, and a kit the tool built is the state the plug-in opens.

namespace
{
constexpr double kRate = 48000.0;
constexpr int kChannels = 10; // "Mix" and "Channel 1".."Channel 8"

ToolProcess::Result runTool(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    return ToolProcess::run(juce::File(OSTRAVEL_RENDER_TOOL), arguments, workingDirectory);
}

void setNormalised(juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    if (auto* parameter = parameterNamed(plugin, name))
        parameter->setValueNotifyingHost(value);
}

// Plays the hosted plug-in the way the renderer plays its own instrument: every direct output
// on, host sync, the renderer's transport over `bars` bars, MIDI at its samples, blocks split
// where the sequence ends, for `length` samples.
juce::AudioBuffer<float> playLikeTheRenderer(juce::AudioPluginInstance& plugin, double bpm, int bars,
                                             int blockSize, const std::vector<std::pair<int, int>>& notes,
                                             int length)
{
    auto layout = plugin.getBusesLayout();
    for (int k = 1; k <= 8; ++k)
        layout.outputBuses.getReference(k) = juce::AudioChannelSet::mono();
    EXPECT_TRUE(plugin.setBusesLayout(layout));
    setNormalised(plugin, "Host sync", 1.0f);

    const auto end = RenderTransport::firstSampleAt(bars * 4.0, kRate, bpm);
    RenderTransport transport(kRate, bpm, end);
    plugin.setPlayHead(&transport);
    plugin.setNonRealtime(true);
    plugin.prepareToPlay(kRate, blockSize);

    juce::AudioBuffer<float> rendered(kChannels, length);
    juce::AudioBuffer<float> buffer;
    for (int position = 0; position < length;)
    {
        int blockEnd = std::min(position + blockSize, length);
        if (position < end)
            blockEnd = std::min(blockEnd, static_cast<int>(end));
        const int n = blockEnd - position;

        transport.beginBlock(position, n);
        juce::MidiBuffer midi;
        for (const auto& [sample, note] : notes)
            if (sample >= position && sample < blockEnd)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)),
                              sample - position);
        buffer.setSize(plugin.getTotalNumOutputChannels(), n, false, false, true);
        buffer.clear();
        plugin.processBlock(buffer, midi);
        for (int channel = 0; channel < kChannels; ++channel)
            rendered.copyFrom(channel, position, buffer, channel, 0, n);
        position = blockEnd;
    }
    plugin.releaseResources();
    plugin.setPlayHead(nullptr);
    return rendered;
}

// The channels `first`.. of `audio` through the 24-bit WAV writer the renderer uses, read back.
juce::AudioBuffer<float> asTwentyFourBitWav(const AudioFileFixtures::ScratchFolder& scratch,
                                            const juce::AudioBuffer<float>& audio, int first, int count)
{
    juce::AudioBuffer<float> part(count, audio.getNumSamples());
    for (int channel = 0; channel < count; ++channel)
        part.copyFrom(channel, 0, audio, first + channel, 0, audio.getNumSamples());
    const auto file = scratch.file("hosted.wav");
    file.deleteFile();
    {
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
            stream.get(), kRate, static_cast<unsigned int>(count), 24, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release();
        writer->writeFromAudioSampleBuffer(part, 0, part.getNumSamples());
    }
    return AudioFileFixtures::read(file).audio;
}

bool sameAudio(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(channel, i) != b.getSample(channel, i))
                return false;
    return true;
}

// The tool's Mix (`toolMix`) and its stems in `scratch`'s "stems" against what the hosted
// plug-in played, each through the same 24-bit writer, sample for sample.
void expectTheToolsRender(const AudioFileFixtures::ScratchFolder& scratch,
                          const juce::AudioBuffer<float>& toolMix, const juce::AudioBuffer<float>& hosted)
{
    EXPECT_TRUE(sameAudio(toolMix, asTwentyFourBitWav(scratch, hosted, 0, 2))) << "the Mix differs";
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(sameAudio(
            AudioFileFixtures::read(scratch.file("stems/Channel " + juce::String(k) + ".wav")).audio,
            asTwentyFourBitWav(scratch, hosted, 1 + k, 1)))
            << "Channel " << k << " differs";
}

// Two notes at 120 BPM and 480 ticks per quarter note: ticks 100 and 1000 are samples 5000 and
// 50000 at 48 kHz.
void writeTwoNotes(const juce::File& target)
{
    juce::MidiMessageSequence notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(100)), 100);
    notes.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 1000);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    file.addTrack(notes);
    juce::FileOutputStream out(target);
    EXPECT_TRUE(out.openedOk() && file.writeTo(out));
}
} // namespace

TEST(HostedRenderTool, AKitSavedByThePluginRendersThroughTheToolAsThePluginPlaysIt)
{
    AudioFileFixtures::ScratchFolder scratch;
    auto plugin = HostedOstravel::create(kRate, 512);
    ASSERT_NE(plugin, nullptr);

    // A kit of the plug-in's own: tempo 120, swing 67%, the kick tuned up, the snare shorter,
    // the dynamic filter lower; the sequencer left on its demo segment.
    setNormalised(*plugin, "Tempo", (120.0f - 40.0f) / 200.0f);
    setNormalised(*plugin, "Swing", 4.0f / 5.0f);
    setNormalised(*plugin, "A1 Tune", 0.6f);
    setNormalised(*plugin, "A2 Decay", 0.1f);
    setNormalised(*plugin, "Dynamic filter initial Hz", 0.2f);
    const HostState state(hostStateOf(*plugin));
    const auto kit = state.kitBytes();
    ASSERT_GT(kit.getSize(), 0u);
    ASSERT_EQ(state.kit()->getChildByAttribute("id", "tempo")->getStringAttribute("value"), "120.0");
    ASSERT_TRUE(scratch.file("plugin.qrnkit").replaceWithData(kit.getData(), kit.getSize()));
    writeTwoNotes(scratch.file("notes.mid"));

    // Two bars of the kit's own segment at the kit's own tempo, with the notes on top.
    const auto run = runTool({"--kit", "plugin.qrnkit", "--bars", "2", "--midi", "notes.mid", "-o",
                              "tool.wav", "--stems", "stems"},
                             scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto toolMix = AudioFileFixtures::read(scratch.file("tool.wav")).audio;
    const int length = toolMix.getNumSamples();
    ASSERT_GT(length, 2 * 96000);
    ASSERT_GT(toolMix.getMagnitude(0, 0, length), 0.01f);

    const auto hosted = playLikeTheRenderer(*plugin, 120.0, 2, 512, {{5000, 40}, {50000, 45}}, length);
    expectTheToolsRender(scratch, toolMix, hosted);
}

TEST(HostedRenderTool, AKitBuiltByTheToolIsTheStateThePluginOpens)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto tone = [](int channel, int i)
    { return AudioFileFixtures::sine(i, 330.0 + 50.0 * channel, 44100.0, 0.6f); };
    AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::wav24, "tone", 44100.0,
                             AudioFileFixtures::makeAudio(2, 40000, tone));
    AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::ogg, "long", 44100.0,
                             AudioFileFixtures::makeAudio(1, 200000, tone));

    const auto run = runTool(
        {"--import", "3=tone.wav", "--import", "17=long.ogg", "--save-kit", "built.qrnkit"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::MemoryBlock kit;
    ASSERT_TRUE(scratch.file("built.qrnkit").loadFileAsData(kit));

    auto plugin = HostedOstravel::create(kRate, 512);
    ASSERT_NE(plugin, nullptr);
    const HostState before(hostStateOf(*plugin));
    ASSERT_NE(before.kitBytes(), kit) << "the tool's kit must differ from the demo kit";

    plugin->setStateInformation(before.withKitBytes(kit).getData(),
                                static_cast<int>(before.withKitBytes(kit).getSize()));
    const HostState after(hostStateOf(*plugin));
    EXPECT_EQ(after.kitBytes(), kit);
    EXPECT_EQ(after.kit()->getChildByAttribute("slot", "17")->getStringAttribute("name"), "long");
}

TEST(HostedRenderTool, ShapedStepsPlayInThePluginAsTheToolPlaysThem)
{
    AudioFileFixtures::ScratchFolder scratch;
    // The demo kit with shaped steps in its segment: a roll of 3 on the kick, the snare nudged
    // late, a hat nudged early across the segment's end, a step that plays half the time, and
    // humanize with a seed of its own.
    const auto build =
        runTool({"--step", "0:0:3=100,r=3", "--step", "0:1:5=90,n=10", "--step", "0:2:1=110,n=-20", "--step",
                 "0:2:11=80,p=50", "--humanize", "0=8,20", "--seed", "0=5", "--save-kit", "shaped.qrnkit"},
                scratch.folder);
    ASSERT_EQ(build.exitCode, 0) << build.err;
    const auto run = runTool({"--kit", "shaped.qrnkit", "--bars", "4", "-o", "tool.wav", "--stems", "stems"},
                             scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::MemoryBlock kit;
    ASSERT_TRUE(scratch.file("shaped.qrnkit").loadFileAsData(kit));

    auto plugin = HostedOstravel::create(kRate, 512);
    ASSERT_NE(plugin, nullptr);
    const HostState before(hostStateOf(*plugin));
    const auto shaped = before.withKitBytes(kit);
    plugin->setStateInformation(shaped.getData(), static_cast<int>(shaped.getSize()));
    ASSERT_EQ(HostState(hostStateOf(*plugin)).kitBytes(), kit);

    const auto toolMix = AudioFileFixtures::read(scratch.file("tool.wav")).audio;
    const int length = toolMix.getNumSamples();
    ASSERT_GT(toolMix.getMagnitude(0, 0, length), 0.01f);
    const auto hosted = playLikeTheRenderer(*plugin, 94.0, 4, 512, {}, length);
    expectTheToolsRender(scratch, toolMix, hosted);
}
} // namespace ostravel
