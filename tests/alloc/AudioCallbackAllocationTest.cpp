#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "alloc/AllocationCounter.h"
#include "support/KitDocument.h"
#include "support/ProcessorRig.h"
#include "support/StepDetailOf.h"

namespace ostravel
{

namespace
{
// Puts the input capture into `state` with the panel's commands: a new capture armed or
// recording at once, then ARM INPUT released or REC INPUT stopped.
void setCaptureState(Instrument& instrument, CaptureState state)
{
    instrument.capture().beginCapture(0, state == CaptureState::Recording || state == CaptureState::Done);
    if (state == CaptureState::Idle)
        instrument.capture().cancelInputArm();
    if (state == CaptureState::Done)
        instrument.capture().stopInputRecording();
}

// A transport that plays from a moving position, as a host's would.
struct MovingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!present)
            return {};
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        return info;
    }

    bool present = true;
    bool playing = true;
    double ppq = 0.0;
    double bpm = 120.0;
};
} // namespace

TEST(AllocationCounter, SeesNewMallocAndTheirReleases)
{
    // Through volatile pointers, so the compiler cannot drop the pairs.
    int* volatile number = nullptr;
    void* volatile block = nullptr;
    AllocationCounter::arm();
    number = new int(3);
    block = std::malloc(64);
    std::free(block);
    delete number;
    const auto counts = AllocationCounter::disarm();
    EXPECT_EQ(counts.allocations, 2);
    EXPECT_EQ(counts.releases, 2);

    AllocationCounter::arm();
    juce::AudioBuffer<float> buffer(4, 100); // JUCE's own buffers go through malloc
    buffer.setSize(4, 200);
    juce::String text("allocates");
    text << " more";
    EXPECT_GT(AllocationCounter::disarm().allocations, 2);
}

// Many blocks of every size with all eight voices sounding (looping, decaying and reversed
// pads), MIDI notes and controllers arriving, pad hits queued, parameters moving, the
// transport running in and out of sync, and every bus enabled: the callback must neither
// allocate nor free.
TEST(AudioCallbackAllocation, NoHeapTrafficWhileVoicesSoundAndEverythingMoves)
{
    ProcessorRig rig;
    ASSERT_TRUE(rig.setLayout({1, 2, 3, 4, 5, 6, 7, 8}, juce::AudioChannelSet::stereo()));
    rig.prepare(48000.0, 512);
    auto& processor = rig.processor;

    for (int slot = 0; slot < 8; ++slot)
    {
        rig.loadLoop(slot, static_cast<int16_t>(200 * (slot + 1)), 3000 + 500 * slot);
        const auto pad = "p" + juce::String(slot) + "_";
        if (slot % 3 == 1)
        {
            rig.set((pad + "loop").toRawUTF8(), 0.0f);
            rig.set((pad + "decay").toRawUTF8(), 0.05f);
        }
        if (slot % 3 == 2)
            rig.set((pad + "reverse").toRawUTF8(), 1.0f);
        rig.set((pad + "tune").toRawUTF8(), static_cast<float>(slot - 4));
    }

    MovingPlayHead playHead;
    processor.setPlayHead(&playHead);

    // A song chain of segments of different lengths, each with hits, for the clock to walk.
    processor.instrument().sequences().parseSongChain("0, 3, 3, 1, 2");
    KitDocument kit(processor.instrument());
    for (int segment = 0; segment < 4; ++segment)
    {
        kit.segment(segment).bars = segment + 1;
        for (int step = 0; step < 64; step += 3)
            kit.segment(segment).cell(segment * 2, step) = 100;
    }
    kit.restoreInto(processor.instrument());
    // Shaped steps take paths of their own: chance, repeats, nudges either way (an early one
    // reaching back across a segment's end) and humanize, every choice made in the callback.
    auto& sequences = processor.instrument().sequences();
    for (int segment = 0; segment < 4; ++segment)
    {
        sequences.setStep(segment, segment * 2 + 1, 0, 90, stepDetailOf(50, 3, -25));
        sequences.setStep(segment, segment * 2 + 1, 6, 120, stepDetailOf(100, 4, 25));
        sequences.setStep(segment, segment * 2 + 1, 13, 70, stepDetailOf(25, 2, -10));
        sequences.setHumanize(segment, 20, 50);
        sequences.setSeed(segment, 17 + segment);
    }

    // The parameters a user would move, resolved before any audio runs.
    juce::Array<juce::RangedAudioParameter*> moving;
    for (const char* id :
         {"master", "cutoff", "resonance", "fdecay", "filters", "directRaw", "allocate", "dynamics", "sync",
          "song", "swing", "pattern", "tempo", "input", "p0_level", "p3_tune", "p5_out"})
        moving.add(processor.parameterState().getParameter(id));

    constexpr int kMaxBlock = 4096;
    const int channels =
        std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    ASSERT_EQ(channels, 10);
    juce::AudioBuffer<float> hostBuffer(channels, kMaxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);

    const int blockSizes[] = {512, 1, 0, 64, 4096, 17, 32, 333, 2, 1024};
    juce::Random random(7);
    long totalAllocations = 0;
    long totalReleases = 0;
    int mostVoices = 0;
    float loudest = 0.0f;
    int notesSent = 0;

    for (int block = 0; block < 400; ++block)
    {
        const int n = blockSizes[block % 10];

        // Host side, outside the count: new MIDI, moved parameters, the transport.
        midi.clear();
        for (int e = 0; e < 6 && n > 0; ++e)
            midi.addEvent(juce::MidiMessage::noteOn(1 + e, 36 + random.nextInt(40),
                                                    static_cast<juce::uint8>(1 + random.nextInt(127))),
                          random.nextInt(n));
        if (block % 37 == 36)
            midi.addEvent(juce::MidiMessage::allNotesOff(3), n / 2);
        if (block % 53 == 52)
            midi.addEvent(juce::MidiMessage::allSoundOff(1), 0);
        const juce::uint8 sysex[] = {0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), 0);
        for (auto* parameter : moving)
            parameter->setValueNotifyingHost(random.nextFloat());
        playHead.present = block % 7 != 0;
        playHead.playing = block % 5 != 0;
        playHead.ppq += 0.37;
        if (block % 11 == 10)
            playHead.ppq += block % 2 == 0 ? -7.5 : 9.25; // the host loops back or locates ahead
        juce::AudioBuffer<float> buffer(hostBuffer.getArrayOfWritePointers(), channels, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, random.nextFloat() - 0.5f);

        AllocationCounter::arm();
        // Things the editor and the sequencer switches do while audio runs.
        for (int slot = block % 4; slot < 32; slot += 4)
            processor.instrument().audio().queuePadHit(slot, 0.25f + 0.01f * static_cast<float>(slot));
        processor.instrument().sequences().setRunRequested(block % 3 != 0);
        processor.instrument().sequences().setStepRecord(block % 2 == 0);
        const auto state = static_cast<CaptureState>(block % 4); // each state in turn
        setCaptureState(processor.instrument(), state);
        const auto stateBefore = processor.instrument().capture().captureState();
        processor.processBlock(buffer, midi);
        const auto counts = AllocationCounter::disarm();
        ASSERT_EQ(static_cast<int>(stateBefore), static_cast<int>(state)) << "block " << block;

        totalAllocations += counts.allocations;
        totalReleases += counts.releases;
        ASSERT_EQ(counts.allocations, 0) << "block " << block << " of " << n << " samples";
        ASSERT_EQ(counts.releases, 0) << "block " << block << " of " << n << " samples";

        int sounding = 0;
        for (const auto& voice : processor.instrument().audio().copyVoices())
            sounding += voice.active ? 1 : 0;
        mostVoices = std::max(mostVoices, sounding);
        if (n > 0)
            loudest = std::max(loudest, buffer.getMagnitude(0, 0, n));
        for (const auto event : midi)
            notesSent += event.getMessage().isNoteOn() && event.getMessage().getChannel() == 10 ? 1 : 0;
    }
    processor.setPlayHead(nullptr);

    EXPECT_EQ(totalAllocations, 0);
    EXPECT_EQ(totalReleases, 0);
    // The run really exercised the engine.
    EXPECT_EQ(mostVoices, 8);
    EXPECT_GT(loudest, 0.05f);
    // and handed the notes it played back to the host, in the buffer the host handed it.
    EXPECT_GT(notesSent, 400);
}

// Idle blocks take a shortcut of their own (nothing sounds, the filters are at rest): it must
// not touch the heap either, nor must waking from it by MIDI, the pad queue or the clock.
TEST(AudioCallbackAllocation, NoHeapTrafficWhileIdleOrWakingUp)
{
    ProcessorRig rig;
    ASSERT_TRUE(rig.setLayout({1, 2, 3, 8}));
    rig.prepare(48000.0, 512);
    auto& processor = rig.processor;
    juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    midi.ensureSize(1024);

    int idleBlocks = 0;
    for (int block = 0; block < 3000; ++block)
    {
        idleBlocks += processor.instrument().audio().soundAtRest() ? 1 : 0;
        midi.clear();
        if (block % 500 == 100)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + block % 4, static_cast<juce::uint8>(100)), 200);
        AllocationCounter::arm();
        if (block % 500 == 300)
            processor.instrument().audio().queuePadHit(2, 0.5f);
        processor.instrument().sequences().setRunRequested(block % 1000 > 800);
        processor.processBlock(buffer, midi);
        const auto counts = AllocationCounter::disarm();
        ASSERT_EQ(counts.allocations, 0) << "block " << block;
        ASSERT_EQ(counts.releases, 0) << "block " << block;
    }
    EXPECT_GT(idleBlocks, 100);
}

// The capture path through every state it can be in while audio runs, fed from an enabled
// "Sample input" bus: armed on silence, armed as a signal crosses the threshold, recording,
// running into the limit, done, stopped by the editor and idle, with blocks of every size.
TEST(AudioCallbackAllocation, NoHeapTrafficInAnyCaptureState)
{
    ProcessorRig rig;
    ASSERT_TRUE(rig.setLayout({1, 4}, juce::AudioChannelSet::stereo()));
    rig.prepare(44100.0, 4096);
    auto& processor = rig.processor;
    rig.loadLoop(0, 900, 4000);

    constexpr int kMaxBlock = 4096;
    const int channels =
        std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> hostBuffer(channels, kMaxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(256);
    juce::Random random(11);
    const int blockSizes[] = {512, 1, 0, 4096, 17, 333, 2048};
    int hostTime = 0;
    std::array<int, 4> blocksInState{};

    // Runs blocks until `until` holds (or `maxBlocks` ran), counting the callback's heap traffic.
    auto run = [&](float level, int maxBlocks, const std::function<bool()>& until)
    {
        for (int block = 0; block < maxBlocks && !until(); ++block)
        {
            const int n = blockSizes[block % 7];
            juce::AudioBuffer<float> buffer(hostBuffer.getArrayOfWritePointers(), channels, n);
            buffer.clear();
            for (int i = 0; i < n; ++i)
            {
                // Silence below the threshold, or a 500 Hz tone at `level` with a little noise.
                const double t = static_cast<double>(hostTime + i) / 44100.0;
                const float x =
                    level * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 500.0 * t)) +
                    0.001f * (random.nextFloat() - 0.5f);
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, -0.5f * x);
            }
            midi.clear();
            if (n > 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(90)), n / 2);
            const auto stateBefore = static_cast<int>(processor.instrument().capture().captureState());

            AllocationCounter::arm();
            processor.processBlock(buffer, midi);
            const auto counts = AllocationCounter::disarm();

            ASSERT_EQ(counts.allocations, 0) << "state " << stateBefore << ", block of " << n;
            ASSERT_EQ(counts.releases, 0) << "state " << stateBefore << ", block of " << n;
            ++blocksInState[static_cast<size_t>(stateBefore)];
            hostTime += n;
        }
    };
    const auto stateIs = [&](CaptureState s)
    {
        return [&processor, s]
        { return static_cast<int>(processor.instrument().capture().captureState()) == static_cast<int>(s); };
    };
    const auto never = [] { return false; };

    run(0.0f, 20, never); // idle
    processor.instrument().capture().beginCapture(3, false);
    run(0.0f, 20, never); // armed, hearing nothing above the threshold
    ASSERT_EQ(static_cast<int>(processor.instrument().capture().captureState()),
              static_cast<int>(CaptureState::Armed));
    run(0.2f, 200, stateIs(CaptureState::Recording)); // the tone arms the recording
    ASSERT_EQ(static_cast<int>(processor.instrument().capture().captureState()),
              static_cast<int>(CaptureState::Recording));
    run(0.2f, 1000, stateIs(CaptureState::Done)); // on to the limit
    ASSERT_EQ(processor.instrument().capture().capturedCount(), 65100);
    run(0.2f, 20, never); // done, waiting to be stored
    EXPECT_EQ(processor.instrument().capture().finishCapture().message(), "Captured 2.500 seconds.");

    processor.instrument().capture().beginCapture(3, true);
    run(0.5f, 20, never);                                     // recording at once
    EXPECT_TRUE(processor.instrument().capture().stopInputRecording()); // stopped from the editor
    run(0.5f, 20, never);
    EXPECT_TRUE(processor.instrument().capture().finishCapture().message().startsWith("Captured "));
    run(0.5f, 20, never); // idle again

    for (const int blocks : blocksInState)
        EXPECT_GT(blocks, 10);
}
} // namespace ostravel
