#include <gtest/gtest.h>

#include <vector>

#include <juce_audio_utils/juce_audio_utils.h>

#include "alloc/AllocationCounter.h"
#include "processor/CallerMidiRoom.h"
#include "processor/audio/NoteOutput.h"
#include "support/ProcessorRig.h"

namespace ostravel
{

// The framework shell's own ways into the audio callback, beside processBlock: they must neither
// allocate nor free either.

// Blocks the host bypasses, between blocks that play: the notes that sound end in the first
// bypassed block, whatever MIDI comes in.
TEST(ShellCallbackAllocation, NoHeapTrafficInBypassedBlocks)
{
    ProcessorRig rig;
    ASSERT_TRUE(rig.setLayout({1, 2, 3, 8}, juce::AudioChannelSet::stereo()));
    rig.prepare(48000.0, 512);
    auto& processor = rig.processor;
    processor.instrument().sequences().setRunRequested(true);
    const int channels =
        std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> hostBuffer(channels, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(2048);
    const int blockSizes[] = {512, 0, 1, 64, 333, 512, 17};
    juce::Random random(5);

    int endsInBypass = 0;
    for (int block = 0; block < 300; ++block)
    {
        const int n = blockSizes[block % 7];
        const bool bypassed = block % 9 >= 5;
        juce::AudioBuffer<float> buffer(hostBuffer.getArrayOfWritePointers(), channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, random.nextFloat() - 0.5f);
        midi.clear();
        for (int e = 0; e < 8 && n > 0; ++e)
            midi.addEvent(
                juce::MidiMessage::noteOn(1, 36 + random.nextInt(32), static_cast<juce::uint8>(100)),
                random.nextInt(n));
        if (n > 0)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), n - 1);

        AllocationCounter::arm();
        processor.instrument().audio().queuePadHit(block % 32, 0.5f);
        if (bypassed)
            processor.processBlockBypassed(buffer, midi);
        else
            processor.processBlock(buffer, midi);
        const auto counts = AllocationCounter::disarm();
        ASSERT_EQ(counts.allocations, 0) << "block " << block << (bypassed ? " (bypassed)" : "");
        ASSERT_EQ(counts.releases, 0) << "block " << block << (bypassed ? " (bypassed)" : "");
        if (bypassed)
            for (const auto event : midi)
                endsInBypass += event.getMessage().isNoteOff() ? 1 : 0;
    }
    // The bypasses really ended notes.
    EXPECT_GT(endsInBypass, 30);
}

namespace
{
// An audio device as the framework's standalone player reads it when the device starts: 48 kHz,
// blocks of 512, two channels in and two out. The test runs its callbacks, as its thread would.
class DeviceAtStart final : public juce::AudioIODevice
{
public:
    DeviceAtStart()
        : juce::AudioIODevice("Device at start", "Test")
    {
    }

    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {"Left", "Right"}; }
    juce::Array<double> getAvailableSampleRates() override { return {rate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {blockSize}; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return juce::BigInteger(0b11); }
    juce::BigInteger getActiveInputChannels() const override { return juce::BigInteger(0b11); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;
};

// The heap traffic of each of `blocks` device callbacks of the framework's standalone player
// playing a processor made for `wrapper`, as the framework's standalone application makes it,
// with the demo beat running from its first step, MIDI notes coming in now and then, and the
// device stopped and started again half way.
std::vector<AllocationCounter::Counts> playerBlocks(juce::AudioProcessor::WrapperType wrapper, int blocks,
                                                    float& loudest)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper);
    Quarnel processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(processor.wrapperType, wrapper);
    processor.disableNonMainBuses();
    processor.instrument().sequences().setRunRequested(true);

    DeviceAtStart device;
    juce::AudioProcessorPlayer player;
    player.audioDeviceAboutToStart(&device);
    player.setProcessor(&processor);

    juce::AudioBuffer<float> in(2, DeviceAtStart::blockSize), out(2, DeviceAtStart::blockSize);
    const juce::AudioIODeviceCallbackContext context{};
    std::vector<AllocationCounter::Counts> counts;
    loudest = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        if (block == blocks / 2)
        {
            player.audioDeviceStopped();
            player.audioDeviceAboutToStart(&device);
        }
        // A keyboard's note, as the MIDI input's thread hands it to the player.
        if (block % 10 == 5)
        {
            auto note = juce::MidiMessage::noteOn(1, 36 + block % 32, static_cast<juce::uint8>(100));
            note.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);
            player.handleIncomingMidiMessage(nullptr, note);
        }
        in.clear();
        AllocationCounter::arm();
        player.audioDeviceIOCallbackWithContext(in.getArrayOfReadPointers(), 2, out.getArrayOfWritePointers(),
                                                2, DeviceAtStart::blockSize, context);
        counts.push_back(AllocationCounter::disarm());
        loudest = std::max(loudest, out.getMagnitude(0, 0, DeviceAtStart::blockSize));
    }
    player.audioDeviceStopped();
    player.setProcessor(nullptr);
    return counts;
}
} // namespace

// The framework's standalone player hands every block one MIDI buffer it never reserved room in.
// A processor that makes none there grows it on the audio thread in the first blocks that send
// notes; the standalone's makes that room when it prepares and hands it to the player's buffer
// in its first block, so every block from the first on, through a restart of the device, leaves
// the heap alone.
TEST(ShellCallbackAllocation, TheStandalonePlayersBlocksSendNotesWithoutHeapTraffic)
{
    constexpr int blocks = 200;
    float loudest = 0.0f;
    const auto roomless = playerBlocks(juce::AudioProcessor::wrapperType_Undefined, blocks, loudest);
    long grown = 0;
    for (const auto& c : roomless)
        grown += c.allocations;
    EXPECT_GT(grown, 0) << "the player's buffer had room already: nothing here is tested";
    EXPECT_GT(loudest, 0.05f);

    const auto standalone = playerBlocks(juce::AudioProcessor::wrapperType_Standalone, blocks, loudest);
    ASSERT_EQ(standalone.size(), static_cast<size_t>(blocks));
    for (int block = 0; block < blocks; ++block)
    {
        EXPECT_EQ(standalone[static_cast<size_t>(block)].allocations, 0) << "block " << block;
        EXPECT_EQ(standalone[static_cast<size_t>(block)].releases, 0) << "block " << block;
    }
    // The demo beat played (its notes went into the player's buffer) from the first block on.
    EXPECT_GT(loudest, 0.05f);
}

// The room given to a caller's empty buffer in the first block keeps what the block came with,
// and then takes a block's notes without growing.
TEST(ShellCallbackAllocation, TheCallersBufferKeepsItsEventsAndTakesTheRoom)
{
    const juce::CriticalSection callbackLock;
    CallerMidiRoom room;
    room.prepare(callbackLock);
    juce::MidiBuffer midi; // as the player's: no room of its own
    midi.addEvent(juce::MidiMessage::noteOn(2, 40, static_cast<juce::uint8>(77)), 3);
    const juce::uint8 sysex[] = {0x7d, 1, 2, 3};
    midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), 9);
    const juce::MidiBuffer before(midi);

    AllocationCounter::arm();
    room.handOver(midi);
    const auto handedOver = AllocationCounter::disarm();
    EXPECT_EQ(handedOver.allocations, 0);
    EXPECT_EQ(handedOver.releases, 0);
    ASSERT_EQ(midi.data, before.data);

    const juce::uint8 note[] = {0x99, 36, 100};
    AllocationCounter::arm();
    midi.clear();
    for (int event = 0; event < NoteOutput::mostEventsPerBlock; ++event)
        midi.addEvent(note, 3, event);
    room.handOver(midi); // once only: the buffer keeps what it holds
    const auto filled = AllocationCounter::disarm();
    EXPECT_EQ(filled.allocations, 0);
    EXPECT_EQ(filled.releases, 0);
    EXPECT_EQ(midi.getNumEvents(), NoteOutput::mostEventsPerBlock);
}
} // namespace ostravel
