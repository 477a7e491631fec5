#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "RenderTransport.h"
#include "editor/PanelLayout.h"
#include "host/HostState.h"
#include "host/HostedOstravel.h"
#include "host/HostedPanel.h"
#include "host/XScreen.h"
#include "sequencer/GrooveMidi.h"
#include "support/AudioFileFixtures.h"
#include "support/ManualPlayHead.h"
#include "support/MessagePump.h"
#include "support/QuietXErrors.h"
#include "support/ToolProcess.h"

namespace ostravel
{

using HostedOstravel::parameterNamed;

// The notes the plug-in sends its host, as a host loaded with it receives them: the sequencer's
// groove in host sync against the renderer's MIDI export of it, and the notes MIDI input plays.

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;
constexpr int kBlock = 512;

struct Note
{
    int64_t sample;
    bool on;
    int note;
    int channel;
    int velocity; // 0 for a note-off

    bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Note& n)
{
    return out << (n.on ? "on " : "off ") << n.note << " ch" << n.channel << " v" << n.velocity << " @"
               << n.sample;
}

// In the order of a groove's MIDI file.
void sortNotes(std::vector<Note>& notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) {
                         return GrooveMidi::comesBefore({a.sample, a.on, a.note}, {b.sample, b.on, b.note});
                     });
}

// The plug-in's own tempo set to 120 BPM: with the transport stopped, a note's sixteenth is
// 6000 samples at `kRate`.
void playAtOwnTempoOf120(juce::AudioPluginInstance& plugin)
{
    parameterNamed(plugin, "Tempo")->setValueNotifyingHost((120.0f - 40.0f) / 200.0f);
}

// A host's buffer for the plug-in's blocks: every input and output channel, `kBlock` long.
juce::AudioBuffer<float> blockBufferFor(const juce::AudioPluginInstance& plugin)
{
    return juce::AudioBuffer<float>(
        std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), kBlock);
}

ToolProcess::Result runTool(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    return ToolProcess::run(juce::File(OSTRAVEL_RENDER_TOOL), arguments, workingDirectory);
}

// The notes of a MIDI file at the samples a host playing it from the top at `kBpm` puts them on:
// the first sample at or after each one's beat, as the renderer's transport has it.
std::vector<Note> notesOfFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    EXPECT_TRUE(in.openedOk() && midi.readFrom(in));
    std::vector<Note> notes;
    const double ticksPerBeat = midi.getTimeFormat();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack(t))
        {
            const auto& m = holder->message;
            if (!m.isNoteOnOrOff())
                continue;
            const auto sample = RenderTransport::firstSampleAt(m.getTimeStamp() / ticksPerBeat, kRate, kBpm);
            notes.push_back({sample, m.isNoteOn(), m.getNoteNumber(), m.getChannel(),
                             m.isNoteOn() ? m.getVelocity() : 0});
        }
    sortNotes(notes);
    return notes;
}

// Plays the hosted plug-in block by block, the host's transport playing from the top at `kBpm`
// for the samples before `playedUntil` (blocks cut there) and stopped after, until `length`;
// `input` gives each block's MIDI. Returns every note it sent, at its sample from the start,
// and counts whatever else it sent in `others`.
std::vector<Note> notesSent(juce::AudioPluginInstance& plugin, int64_t playedUntil, int64_t length,
                            int& others,
                            const std::function<void(juce::MidiBuffer&, int64_t, int)>& input = {})
{
    ManualPlayHead head; // the renderer's transport: a billionth of a beat ahead of the samples
    head.startPpq = RenderTransport::lead;
    head.bpm = kBpm;
    head.sampleRate = kRate;
    plugin.setPlayHead(&head);
    plugin.prepareToPlay(kRate, kBlock);

    std::vector<Note> sent;
    auto buffer = blockBufferFor(plugin);
    juce::MidiBuffer midi;
    for (int64_t position = 0; position < length;)
    {
        int64_t end = std::min<int64_t>(position + kBlock, length);
        if (position < playedUntil)
            end = std::min(end, playedUntil);
        const int n = static_cast<int>(end - position);
        head.playing = position < playedUntil;
        head.timeInSamples = position;

        midi.clear();
        if (input)
            input(midi, position, n);
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        block.clear();
        plugin.processBlock(block, midi);
        for (const auto event : midi)
        {
            const auto m = event.getMessage();
            if (m.isNoteOnOrOff())
                sent.push_back({position + event.samplePosition, m.isNoteOn(), m.getNoteNumber(),
                                m.getChannel(), m.isNoteOn() ? m.getVelocity() : 0});
            else
                ++others;
        }
        position = end;
    }
    plugin.releaseResources();
    plugin.setPlayHead(nullptr);
    sortNotes(sent);
    return sent;
}

// The largest distance between the samples of the notes that match one for one (note, channel,
// on or off, velocity); -1 when the two differ in anything else.
int64_t largestOffset(const std::vector<Note>& a, const std::vector<Note>& b)
{
    if (a.size() != b.size())
        return -1;
    int64_t largest = 0;
    for (size_t k = 0; k < a.size(); ++k)
    {
        if (a[k].on != b[k].on || a[k].note != b[k].note || a[k].channel != b[k].channel ||
            a[k].velocity != b[k].velocity)
            return -1;
        largest = std::max(largest, std::abs(a[k].sample - b[k].sample));
    }
    return largest;
}

// One bar of the kit's segment 0 in host sync at 120 BPM, then the host stops: the plug-in sends
// exactly the notes of the renderer's MIDI export of that segment.
void expectOneBarAsItsExport(juce::AudioPluginInstance& plugin, const juce::File& exported, size_t atLeast)
{
    if (auto* sync = parameterNamed(plugin, "Host sync"))
        sync->setValueNotifyingHost(1.0f);
    const auto bar = RenderTransport::firstSampleAt(4.0, kRate, kBpm);
    ASSERT_EQ(bar, 96000);
    int others = 0;
    const auto sent = notesSent(plugin, bar, bar + 20000, others);
    const auto expected = notesOfFile(exported);

    ASSERT_GE(expected.size(), atLeast);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(largestOffset(sent, expected), 0) << ::testing::PrintToString(sent) << "\nexpected\n"
                                                << ::testing::PrintToString(expected);
    EXPECT_EQ(sent, expected);
    for (const auto& n : sent)
        EXPECT_EQ(n.channel, 10) << n;
}
} // namespace

TEST(HostedMidiOutput, OneBarOfTheDemoBeatSendsTheNotesOfItsMidiExport)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto run =
        runTool({"--segment", "0", "--tempo", "120", "--export-midi", "demo.mid"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto plugin = HostedOstravel::create(kRate, kBlock);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->producesMidi());
    // The demo bar: kick, snare and hats, every note with its end.
    expectOneBarAsItsExport(*plugin, scratch.file("demo.mid"), 2 * 12);
}

TEST(HostedMidiOutput, ShapedStepsSendTheNotesOfTheirMidiExport)
{
    AudioFileFixtures::ScratchFolder scratch;
    // The demo kit with shaped steps in its segment: a roll of 3 on the kick, the snare nudged
    // late, a hat nudged early, a step that plays half the time, a roll of 4 on the last step
    // and humanize in time and velocity with a seed of its own.
    const auto build = runTool({"--step", "0:0:3=100,r=3", "--step", "0:1:5=90,n=10", "--step",
                                "0:2:1=110,n=-20", "--step", "0:2:11=80,p=50", "--step", "0:3:15=70,r=4",
                                "--humanize", "0=8,20", "--seed", "0=5", "--save-kit", "shaped.qrnkit"},
                               scratch.folder);
    ASSERT_EQ(build.exitCode, 0) << build.err;
    const auto run =
        runTool({"--kit", "shaped.qrnkit", "--segment", "0", "--tempo", "120", "--export-midi", "shaped.mid"},
                scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::MemoryBlock kit;
    ASSERT_TRUE(scratch.file("shaped.qrnkit").loadFileAsData(kit));

    auto plugin = HostedOstravel::create(kRate, kBlock);
    ASSERT_NE(plugin, nullptr);
    const HostState before(hostStateOf(*plugin));
    const auto shaped = before.withKitBytes(kit);
    plugin->setStateInformation(shaped.getData(), static_cast<int>(shaped.getSize()));
    ASSERT_EQ(HostState(hostStateOf(*plugin)).kitBytes(), kit);

    expectOneBarAsItsExport(*plugin, scratch.file("shaped.mid"), 2 * 16);
}

// A MIDI note plays its pad, and the pad's note goes out on the drum channel, ended a sixteenth
// later at the plug-in's own tempo; the note-off, the other notes and the controllers that came
// in do not go out.
TEST(HostedMidiOutput, AMidiNotePlaysItsPadsNoteAndNothingComingInIsEchoed)
{
    const auto input = [](juce::MidiBuffer& midi, int64_t position, int n)
    {
        const auto at = [&](int64_t sample) { return sample >= position && sample < position + n; };
        const auto local = [&](int64_t sample) { return static_cast<int>(sample - position); };
        if (at(300))
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(87)), local(300));
            midi.addEvent(juce::MidiMessage::noteOn(1, 90, static_cast<juce::uint8>(87)), local(300));
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 64), local(300));
        }
        if (at(1000))
            midi.addEvent(juce::MidiMessage::noteOff(1, 45), local(1000));
        if (at(2000))
            midi.addEvent(juce::MidiMessage::noteOn(10, 40, static_cast<juce::uint8>(20)), local(2000));
    };
    for (const bool lv2 : {false, true})
    {
        SCOPED_TRACE(lv2 ? "LV2" : "VST3");
        auto plugin = lv2 ? HostedOstravel::createLV2(kRate, kBlock) : HostedOstravel::create(kRate, kBlock);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->producesMidi());
        // The transport stopped throughout; the plug-in's own tempo sets the sixteenth.
        playAtOwnTempoOf120(*plugin);
        int others = 0;
        const auto sent = notesSent(*plugin, 0, 12000, others, input);
        EXPECT_EQ(others, 0);
        EXPECT_EQ(sent, (std::vector<Note>{{300, true, 45, 10, 87},
                                           {2000, true, 40, 10, 20},
                                           {6300, false, 45, 10, 0},
                                           {8000, false, 40, 10, 0}}));
    }
}

// A click on a pad of the hosted panel sends the pad's note with the next block, at its first
// sample and full velocity; a click on ALL STOP ends it at the first sample of the block after.
TEST(HostedMidiOutput, APadClickedOnThePanelSendsItsNoteAndAllStopEndsIt)
{
    ASSERT_TRUE(handleXErrorsAsAHostDoes());
    ASSERT_TRUE(XScreen::connect()) << "no X display with the test extension";
    auto plugin = HostedOstravel::create(kRate, kBlock);
    ASSERT_NE(plugin, nullptr);
    playAtOwnTempoOf120(*plugin);
    plugin->prepareToPlay(kRate, kBlock);

    auto buffer = blockBufferFor(*plugin);
    juce::MidiBuffer midi;
    int64_t now = 0;
    std::vector<Note> sent;
    // Blocks, the messages handled between them, until a block sends something.
    const auto playUntilSent = [&]
    {
        for (int block = 0; block < 200; ++block)
        {
            MessagePump::runFor(5);
            midi.clear();
            buffer.clear();
            plugin->processBlock(buffer, midi);
            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                sent.push_back({now + event.samplePosition, m.isNoteOn(), m.getNoteNumber(), m.getChannel(),
                                m.isNoteOn() ? m.getVelocity() : 0});
            }
            now += kBlock;
            if (!midi.isEmpty())
                return true;
        }
        return false;
    };

    HostedPanel shown(*plugin);
    const auto panel = shown.show();
    ASSERT_NE(panel, 0u) << "the plug-in's panel never showed";
    const auto clickAt = [&](const juce::Rectangle<int>& area)
    {
        XScreen::movePointer(panel, area.getCentreX(), area.getCentreY());
        MessagePump::runFor(50);
        XScreen::clickLeftButton();
    };

    clickAt(PanelLayout::padButton(3)); // bank A's fourth pad: A4, slot 3
    ASSERT_TRUE(playUntilSent()) << "the click sent no note";
    const int64_t started = sent.front().sample;
    // ALL STOP, handled before the next block: that block ends the note at its first sample, a
    // sixteenth (6000 samples at the plug-in's 120 BPM) before it would have ended.
    clickAt(PanelLayout::allStopButton);
    MessagePump::runFor(200);
    ASSERT_TRUE(playUntilSent()) << "ALL STOP ended no note";
    plugin->releaseResources();

    EXPECT_EQ(sent, (std::vector<Note>{{started, true, 39, 10, 127}, {started + kBlock, false, 39, 10, 0}}));
}

// A host that bypasses the plug-in (VST3's bypass switch, LV2's "enabled" port) gets silence and,
// in the first bypassed block, the ends of the notes that sounded at its first sample, and nothing
// else: the notes coming in while it is bypassed are neither played nor echoed. Once the bypass
// ends, notes go out as before.
TEST(HostedMidiOutput, ABypassEndsTheSoundingNotesAndSendsNothingElse)
{
    enum class Switch
    {
        processBlockBypassed, // the host calls its bypassed process, the framework sets the switch
        bypassParameter       // the host sets the plug-in's bypass parameter and processes
    };
    struct Case
    {
        bool lv2;
        Switch how;
    };
    const Case cases[] = {{false, Switch::processBlockBypassed},
                          {false, Switch::bypassParameter},
                          {true, Switch::bypassParameter}};
    // Blocks 0 and 1 play; 2 to 4 are bypassed; 5 on play again.
    const auto bypassed = [](int block) { return block >= 2 && block <= 4; };
    const auto notesIn = [](int block, juce::MidiBuffer& midi)
    {
        const int notes[] = {36, 38, 37, 42, 40, 39};
        midi.addEvent(juce::MidiMessage::noteOn(1, notes[block % 6], static_cast<juce::uint8>(100)), 100);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 64), 200);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lv2 ? "LV2" : "VST3");
        SCOPED_TRACE(c.how == Switch::bypassParameter ? "bypass parameter" : "bypassed process");
        auto plugin =
            c.lv2 ? HostedOstravel::createLV2(kRate, kBlock) : HostedOstravel::create(kRate, kBlock);
        ASSERT_NE(plugin, nullptr);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE(bypass, nullptr);
        playAtOwnTempoOf120(*plugin);
        plugin->prepareToPlay(kRate, kBlock);

        auto buffer = blockBufferFor(*plugin);
        juce::MidiBuffer midi;
        std::vector<Note> sent;
        int others = 0;
        std::vector<float> loudest;
        for (int block = 0; block < 20; ++block)
        {
            midi.clear();
            if (block < 6)
                notesIn(block, midi);
            buffer.clear();
            if (c.how == Switch::processBlockBypassed && bypassed(block))
            {
                plugin->processBlockBypassed(buffer, midi);
            }
            else
            {
                bypass->setValueNotifyingHost(bypassed(block) ? 1.0f : 0.0f);
                plugin->processBlock(buffer, midi);
            }
            loudest.push_back(buffer.getMagnitude(0, kBlock));
            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                if (m.isNoteOnOrOff())
                    sent.push_back({block * kBlock + event.samplePosition, m.isNoteOn(), m.getNoteNumber(),
                                    m.getChannel(), m.isNoteOn() ? m.getVelocity() : 0});
                else
                    ++others;
            }
        }
        plugin->releaseResources();

        EXPECT_EQ(others, 0);
        EXPECT_EQ(sent, (std::vector<Note>{{100, true, 36, 10, 100},
                                           {kBlock + 100, true, 38, 10, 100},
                                           {2 * kBlock, false, 36, 10, 0},
                                           {2 * kBlock, false, 38, 10, 0},
                                           {5 * kBlock + 100, true, 39, 10, 100},
                                           {5 * kBlock + 100 + 6000, false, 39, 10, 0}}));
        for (int block = 2; block <= 4; ++block)
            EXPECT_EQ(loudest[static_cast<size_t>(block)], 0.0f) << "bypassed block " << block;
        EXPECT_GT(loudest[1], 0.0f);
        EXPECT_GT(loudest[5], 0.0f);
    }
}
} // namespace ostravel
