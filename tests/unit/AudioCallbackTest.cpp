/*
 * Drives the plug-in's audio callback with small blocks and compares the rendered samples with
 * values worked out by hand. A typical test loads constant loops into slots, sends MIDI or queued
 * pad hits, renders a block, then reads the Mix, the direct outputs or the copied voices. Stored
 * values are divided by 2048, so a loop of 1024 comes out as 0.5 and sums such as 0.5 + 0.25 are
 * exact. Voices, queued hits and the meter carry over from one block to the next, so the order of
 * calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/InstrumentTestAccess.h"
#include "support/ProcessorRig.h"

namespace ostravel
{

namespace
{
// A rig at 48 kHz with every slot empty, the master at 0 dB (no ramp) and the filters off, so
// the Mix shows the voices' raw outputs.
struct AudioCallback : testing::Test, ProcessorRig
{
    void SetUp() override
    {
        emptyAllSlots();
        set("master", 0.0f);
        set("filters", 0.0f);
        // Preparing comes last because it takes over the master value at once; a change made after
        // it would ramp from the old gain.
        prepare();
    }

    // Lists the pads in voice order, not in the order they were hit, so an expected list such as
    // {0, 1} depends on which voice each pad uses.
    std::vector<int> activePads()
    {
        std::vector<int> pads;
        for (const auto& voice : processor.instrument().copyVoices())
            if (voice.active)
                pads.push_back(voice.pad);
        return pads;
    }
};

float gainOf(float decibels)
{
    return juce::Decibels::decibelsToGain(decibels);
}
} // namespace

TEST_F(AudioCallback, ANoteStartsItsPadAtItsExactSample)
{
    loadLoop(0, 1024);
    noteOn(36, 127, 10);
    render(64);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(mix(i), 0.0f) << i;
    // A memory tick falls on sample 10, so the voice sounds there already.
    EXPECT_EQ(mix(10), 0.5f);
    EXPECT_EQ(buffer.getSample(1, 10), 0.5f);
    EXPECT_EQ(mix(63), 0.5f);
    EXPECT_TRUE(midi.isEmpty());
}

TEST_F(AudioCallback, OnlyNotesThirtySixToSixtySevenPlayPads)
{
    // With a sample in every slot, a note that starts nothing was refused for its number or
    // velocity and not for an empty slot.
    for (int slot = 0; slot < 32; ++slot)
        loadLoop(slot, 100);

    struct Case
    {
        int note, velocity;
        std::vector<int> pads;
    };
    const Case cases[] = {
        {35, 100, {}}, {36, 100, {0}}, {50, 100, {14}}, {67, 100, {31}}, {68, 100, {}}, {36, 0, {}},
    };
    for (const auto& c : cases)
    {
        // The loop of the case before may still be sounding and would otherwise appear in this
        // case's list.
        InstrumentTestAccess::engine(processor).stopAllVoices();
        noteOn(c.note, c.velocity, 3, 1 + c.note % 16); // the channel does not matter
        render(16);
        EXPECT_EQ(activePads(), c.pads) << "note " << c.note << " velocity " << c.velocity;
    }
}

TEST_F(AudioCallback, NoteOffsAndZeroVelocityNoteOnsLeaveASoundingPadAlone)
{
    loadLoop(0, 100);
    noteOn(36, 100, 0);
    render(8);
    midi.addEvent(juce::MidiMessage::noteOff(1, 36), 2);
    noteOn(36, 0, 4);
    render(32);
    EXPECT_EQ(activePads(), std::vector<int>{0});
    EXPECT_NE(mix(31), 0.0f);
}

TEST_F(AudioCallback, EventsAtOrBeyondTheBlockEndAreDropped)
{
    loadLoop(0, 100);
    // In a block of 16 the last valid position is 15, so 16 is the first one outside.
    noteOn(36, 100, 16);
    noteOn(36, 100, 40);
    render(16);
    EXPECT_TRUE(activePads().empty());
    EXPECT_TRUE(midi.isEmpty());
    // Positions 16 and 40 both fit in this longer block, so a hit carried over instead of dropped
    // would sound here.
    render(64);
    EXPECT_TRUE(activePads().empty());
}

TEST_F(AudioCallback, VelocityScalesTheLevelOnlyWithDynamicsOn)
{
    loadLoop(0, 1024);
    noteOn(36, 64, 0);
    render(4);
    // The expected value repeats the multiplication by 1/127, since 64 / 127 may round differently
    // and the comparison is exact. The result is about 0.504.
    EXPECT_EQ(processor.instrument().copyVoices()[0].gain, 64 * (1.0f / 127.0f));
    EXPECT_EQ(mix(0), 0.5f * (64 * (1.0f / 127.0f)));

    set("dynamics", 0.0f);
    noteOn(36, 64, 0);
    render(4);
    EXPECT_EQ(processor.instrument().copyVoices()[0].gain, 1.0f);
}

TEST_F(AudioCallback, AllNotesOffAndAllSoundOffStopEveryVoiceAtTheirSample)
{
    struct Case
    {
        int controller, channel;
        bool stops;
    };
    // In MIDI, 123 is All Notes Off and 120 is All Sound Off; 121 and 7 are other controllers that
    // must leave the voices sounding. Channels 1, 9 and 16 show that the stop does not depend on
    // the channel.
    const Case cases[] = {{123, 1, true}, {120, 1, true},  {123, 16, true},
                          {120, 9, true}, {121, 1, false}, {7, 1, false}};
    for (const auto& c : cases)
    {
        for (int slot = 0; slot < 8; ++slot)
        {
            loadLoop(slot, 200);
            noteOn(36 + slot, 127, 0);
        }
        render(8);
        ASSERT_EQ(activePads().size(), 8u);

        controller(c.controller, 20, c.channel, 64);
        render(40);
        SCOPED_TRACE(c.controller);
        EXPECT_EQ(activePads().empty(), c.stops);
        // The sample just before the controller still sounds, so the stop is timed inside the
        // block and not applied from its start.
        EXPECT_NE(mix(19), 0.0f);
        // A memory tick falls on sample 20 or 21; from then on the outputs are silent.
        EXPECT_EQ(mix(21) == 0.0f, c.stops);
        EXPECT_EQ(mix(39) == 0.0f, c.stops);
    }
}

TEST_F(AudioCallback, QueuedPadHitsPlayAtSampleZeroBeforeMidiThere)
{
    loadLoop(0, 100);
    loadLoop(8, 300); // slot 8 also plays on output 1 by default
    processor.instrument().queuePadHit(0, 1.0f);
    noteOn(44, 127, 0);
    render(8);
    // The MIDI hit at sample 0 came second and cut the queued one.
    EXPECT_EQ(activePads(), std::vector<int>{8});
    EXPECT_EQ(processor.instrument().queuedPadHit(0), 0.0f);

    // A queued hit on its own sounds from sample 0, with its velocity.
    processor.instrument().queuePadHit(1, 0.5f);
    // The sample arrives after the hit was queued but before the block, and the hit plays what the
    // slot holds by then.
    loadLoop(1, 1024);
    render(8);
    EXPECT_EQ(processor.instrument().copyVoices()[1].gain, 0.5f);
    // Pad 8 is still looping at 300 / 2048, and pad 1 adds 1024 / 2048 x 0.5 = 0.25.
    EXPECT_EQ(mix(0), 300.0f / 2048.0f + 0.25f);
}

TEST_F(AudioCallback, MasterGainScalesTheMixAndEveryDirectOutput)
{
    ASSERT_TRUE(setLayout({1, 2, 3, 4, 5, 6, 7, 8}));
    set("filters", 1.0f);
    set("master", -8.0f);
    // A second prepare puts the gain at -8 dB straight away; without it the samples below would
    // fall inside a ramp.
    prepare();
    const float g = gainOf(-8.0f);
    EXPECT_NEAR(g, 0.398f, 0.001f);

    for (int slot = 0; slot < 8; ++slot)
    {
        loadLoop(slot, static_cast<int16_t>(100 * (slot + 1)));
        noteOn(36 + slot, 127, 0);
    }
    // Blocks of one sample keep the engine's output values in step with the buffer, so each sample
    // can be checked against them.
    for (int n = 0; n < 300; ++n)
    {
        render(1);
        const auto& out = InstrumentTestAccess::engine(processor).filteredOut;
        // Added up in output order, because float addition depends on the order and the comparison
        // with the Mix is exact.
        float sum = 0.0f;
        for (float value : out)
            sum += value;
        ASSERT_EQ(mix(0), g * sum);
        ASSERT_EQ(buffer.getSample(1, 0), g * sum);
        // Channels 0 and 1 hold the Mix, so direct output k sits on channel 1 + k and carries the
        // engine's output k - 1.
        for (int k = 1; k <= 8; ++k)
            ASSERT_EQ(buffer.getSample(1 + k, 0), g * out[static_cast<size_t>(k - 1)]) << "Channel " << k;
    }
    // The filtered and raw values must differ here, or the checks above could not tell which of
    // the two the outputs carry.
    EXPECT_NE(InstrumentTestAccess::engine(processor).filteredOut[0],
              InstrumentTestAccess::engine(processor).rawOut[0]);
}

TEST_F(AudioCallback, AMasterChangeRampsLinearlyOverTwentyMilliseconds)
{
    loadLoop(7, 1024); // output 8: unfiltered in any case
    noteOn(43, 127, 0);
    render(100);
    ASSERT_EQ(mix(99), 0.5f);

    set("master", -6.0f);
    render(1200);
    const float target = gainOf(-6.0f);
    // 960 samples are 20 ms at 48 kHz. The target is about 0.5012, so each step lowers the gain by
    // about 0.00052.
    const float step = (target - 1.0f) / 960.0f;
    float previous = 1.0f;
    // Sample 0 already carries the first step, so sample 958 holds the 959th and stands one step
    // short of the target.
    for (int i = 0; i < 959; ++i)
    {
        const float g = mix(i) / 0.5f;
        ASSERT_NEAR(g - previous, step, 1e-6f) << i;
        previous = g;
    }
    // The 960th step lands on the target itself, absorbing the rounding of the float steps.
    EXPECT_NEAR(previous, target - step, 1e-4f);
    for (int i = 959; i < 1200; ++i)
        ASSERT_EQ(mix(i), 0.5f * target) << i;
}

TEST_F(AudioCallback, DirectOutputsCanCarryTheUnfilteredVoices)
{
    // Enabled direct outputs are packed after the Mix without gaps, so outputs 1 and 3 land on
    // channels 2 and 3.
    ASSERT_TRUE(setLayout({1, 3}));
    set("filters", 1.0f);
    set("directRaw", 1.0f);
    loadLoop(0, 1500);
    loadLoop(2, 900);
    noteOn(36, 127, 0);
    noteOn(38, 127, 0);
    int filteredDiffers = 0;
    for (int n = 0; n < 200; ++n)
    {
        render(1);
        const auto& e = InstrumentTestAccess::engine(processor);
        ASSERT_EQ(buffer.getSample(2, 0), e.rawOut[0]); // "Channel 1"
        ASSERT_EQ(buffer.getSample(3, 0), e.rawOut[2]); // "Channel 3"
        // The raw setting affects the direct outputs; the Mix still sums the filtered values.
        ASSERT_EQ(mix(0), e.filteredOut[0] + e.filteredOut[2]);
        if (e.filteredOut[0] != e.rawOut[0])
            ++filteredDiffers;
    }
    EXPECT_GT(filteredDiffers, 190);
}

TEST_F(AudioCallback, EachEnabledDirectOutputCarriesOnlyItsVoice)
{
    ASSERT_TRUE(setLayout({3, 8}));
    ASSERT_EQ(processor.getTotalNumOutputChannels(), 4);
    // Each pad gets its own level, from 64 / 2048 to 512 / 2048, so a value on the wrong channel
    // can be traced to its pad.
    for (int slot = 0; slot < 8; ++slot)
        loadLoop(slot, static_cast<int16_t>(64 * (slot + 1)));

    for (int slot = 0; slot < 8; ++slot)
    {
        InstrumentTestAccess::engine(processor).stopAllVoices();
        // Stopped voices fall silent on the outputs at the next memory tick, so a few samples are
        // rendered before the next hit.
        render(4);
        noteOn(36 + slot, 127, 0);
        render(16);
        const float expected = 64.0f * static_cast<float>(slot + 1) / 2048.0f;
        EXPECT_EQ(buffer.getSample(2, 15), slot == 2 ? expected : 0.0f) << "Channel 3, pad " << slot;
        EXPECT_EQ(buffer.getSample(3, 15), slot == 7 ? expected : 0.0f) << "Channel 8, pad " << slot;
        EXPECT_EQ(mix(15), expected);
    }
}

TEST_F(AudioCallback, PairAllocationSpreadsRepeatedHitsOverBothOutputs)
{
    ASSERT_TRUE(setLayout({1, 2}));
    set("allocate", 1.0f);
    loadLoop(0, 500);
    noteOn(36, 127, 0);
    render(480); // 10 ms
    // The first hit is still looping when the pad is hit again, so the second one takes the other
    // output of the pair instead of cutting it.
    noteOn(36, 127, 0);
    render(16);
    EXPECT_EQ(buffer.getSample(2, 15), 500.0f / 2048.0f);
    EXPECT_EQ(buffer.getSample(3, 15), 500.0f / 2048.0f);
    EXPECT_EQ(mix(15), 1000.0f / 2048.0f);
}

TEST_F(AudioCallback, TheMeterFallsByAFifthPerBlockAndJumpsToAHigherPeak)
{
    // These 100 samples have run out before the first block of 256 ends, so the later blocks are
    // silent and show the meter's fall alone.
    SyntheticSamples::load(InstrumentTestAccess::engine(processor), 7, SyntheticSamples::constant(100, 1024));
    set("p7_level", 1.0f);
    noteOn(43, 127, 5);
    render(256);
    EXPECT_EQ(processor.instrument().mixPeak(), 0.5f);

    float expected = 0.5f;
    // The fall counts blocks, not time: blocks of 0, 1 and 4096 samples each multiply by 0.8,
    // taking 0.5 to 0.4, 0.32, 0.256, 0.2048 and 0.16384.
    for (int n : {256, 1, 0, 4096, 0})
    {
        render(n);
        expected *= 0.8f;
        EXPECT_EQ(processor.instrument().mixPeak(), expected) << "block of " << n;
    }

    noteOn(43, 127, 0);
    render(8);
    EXPECT_EQ(processor.instrument().mixPeak(), 0.5f);
}

TEST_F(AudioCallback, SwingAndSegmentChoicesAreRoundedAndClamped)
{
    const auto& refs = processor.instrument().parameterRefs();
    struct Case
    {
        float raw;
        double swing;
        int segment;
    };
    // Ties go to the even neighbour: 2.5 picks choice 2 and 3.5 picks choice 4. Swing is held to
    // choices 0 to 5 and the segment to 0 to 99, so 9 gives the top swing but segment 9.
    const Case cases[] = {
        {-3.0f, 0.50, 0}, {0.0f, 0.50, 0}, {1.0f, 0.54, 1},   {2.5f, 0.58, 2},    {3.5f, 0.67, 4},
        {5.0f, 0.71, 5},  {9.0f, 0.71, 9}, {99.0f, 0.71, 99}, {150.0f, 0.71, 99},
    };
    for (const auto& c : cases)
    {
        // Storing into the value behind the parameter bypasses the parameter's own range, which
        // lets -3 and 150 reach the callback.
        refs.swing->store(c.raw);
        refs.pattern->store(c.raw);
        render(1);
        EXPECT_EQ(SequencerTestAccess::block(InstrumentTestAccess::sequencer(processor)).swing, c.swing)
            << c.raw;
        EXPECT_EQ(SequencerTestAccess::block(InstrumentTestAccess::sequencer(processor)).selectedSegment,
                  c.segment)
            << c.raw;
    }

    set("input", 6.0f);
    render(0);
    EXPECT_EQ(InstrumentTestAccess::inputGain(processor), gainOf(6.0f));
}

TEST_F(AudioCallback, ABusyLockGivesASilentBlockAndDefersEverything)
{
    loadLoop(0, 1024);
    loadLoop(1, 512);
    noteOn(36, 127, 0);
    render(32);
    const float peakBefore = processor.instrument().mixPeak();

    processor.instrument().queuePadHit(1, 1.0f);
    noteOn(37, 127, 3);

    juce::WaitableEvent held, release;
    // The lock has to be held by another thread, because a JUCE critical section lets its owner
    // enter again and the callback would then get through. The two events keep it held from before
    // the block starts until after it returns.
    std::thread holder(
        [&]
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            held.signal();
            release.wait();
        });
    held.wait();

    buffer.setSize(2, 64);
    // Non-zero leftovers in the buffer prove that the silence is written by the callback.
    for (int i = 0; i < 64; ++i)
        buffer.setSample(0, i, 0.7f), buffer.setSample(1, i, -0.7f);
    processor.processBlock(buffer, midi);
    release.signal();
    holder.join();

    EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f);
    // The refused block must consume nothing: the hit stays queued, the MIDI event stays in the
    // buffer and the meter does not fall.
    EXPECT_EQ(processor.instrument().queuedPadHit(1), 1.0f);
    EXPECT_EQ(midi.getNumEvents(), 1);
    EXPECT_EQ(processor.instrument().mixPeak(), peakBefore);
    EXPECT_EQ(activePads(), std::vector<int>{0});

    // The next block that gets the lock plays the queued hit at its first sample.
    midi.clear();
    // The left-over note 37 has just been cleared, so pad 1 can start here through the queued hit
    // alone.
    render(8);
    EXPECT_EQ(activePads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(mix(0), 0.5f + 0.25f);
}

TEST_F(AudioCallback, AnEmptyBlockKeepsPadHitsQueuedAndClearsTheMidi)
{
    loadLoop(0, 1024);
    processor.instrument().queuePadHit(0, 1.0f);
    noteOn(36, 127, 0);
    render(0);
    EXPECT_TRUE(midi.isEmpty());
    // With no first sample to play at, the hit waits, while the MIDI event, tied to a position in
    // this block, is thrown away.
    EXPECT_EQ(processor.instrument().queuedPadHit(0), 1.0f);
    EXPECT_TRUE(activePads().empty());

    render(1);
    EXPECT_EQ(activePads(), std::vector<int>{0});
    EXPECT_EQ(mix(0), 0.5f);
}

TEST_F(AudioCallback, PadSettingsAreTakenOncePerBlockAndReachOnlyTheNextHit)
{
    loadLoop(0, 1024);
    noteOn(36, 127, 0);
    render(16);
    set("p0_level", 0.25f);
    set("p0_tune", 7.0f);
    render(16);
    // The sounding voice keeps the gain and step it got at its hit, though the block's settings
    // already hold the new level.
    EXPECT_EQ(processor.instrument().copyVoices()[0].gain, 1.0f);
    EXPECT_EQ(processor.instrument().copyVoices()[0].step, 1.0);
    EXPECT_EQ(InstrumentTestAccess::padSettings(processor)[0].level, 0.25f);

    noteOn(36, 127, 0);
    render(16);
    EXPECT_EQ(processor.instrument().copyVoices()[0].gain, 0.25f);
    // Tune 7 gives a step of exactly 1.5, not the 1.4983 of an equal-tempered fifth.
    EXPECT_EQ(processor.instrument().copyVoices()[0].step, 1.5);
}

TEST_F(AudioCallback, EveryAcceptedLayoutAndBlockSizeGivesTheSameMix)
{
    using Set = juce::AudioChannelSet;
    // The reference: default buses, one block.
    auto renderWith = [](std::initializer_list<int> directs, Set input, int blockSize)
    {
        // Each run has a rig of its own, which the fixture's SetUp does not touch, so no voice or
        // filter state passes from one run to the next.
        ProcessorRig rig;
        rig.emptyAllSlots();
        EXPECT_TRUE(rig.setLayout(directs, input));
        rig.prepare(48000.0, blockSize);
        for (int slot = 0; slot < 8; ++slot)
            rig.loadLoop(slot, static_cast<int16_t>(150 * (slot + 1)));
        std::vector<float> left, right;
        const int total = 1000;
        // The step is at least 1 so that a block size of 0 cannot stall the loop; that case
        // renders one empty block and leaves through the break.
        for (int start = 0; start < total || start == 0; start += std::max(blockSize, 1))
        {
            const int n = std::min(blockSize, total - start);
            for (int slot = 0; slot < 8; ++slot)
            {
                // Hit times are fixed within the whole run and turned into block offsets: slot 3
                // hits at 111, which is offset 47 in the second block of 64.
                const int at = 37 * slot;
                if (at >= start && at < start + n)
                    rig.noteOn(36 + slot, 100, at - start);
            }
            // Whatever the host left in the input channels must not leak into the outputs.
            rig.render(n, 0.9f);
            for (int i = 0; i < n; ++i)
            {
                left.push_back(rig.buffer.getSample(0, i));
                right.push_back(rig.buffer.getSample(1, i));
            }
            if (blockSize == 0)
                break;
        }
        EXPECT_EQ(left, right);
        return left;
    };

    const auto reference = renderWith({}, Set::disabled(), 1000);
    ASSERT_EQ(reference.size(), 1000u);
    // Guards against a silent reference, which equally silent runs would match.
    EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 0.1f);

    EXPECT_EQ(renderWith({}, Set::disabled(), 1), reference);
    EXPECT_EQ(renderWith({1, 2, 3, 4, 5, 6, 7, 8}, Set::stereo(), 7), reference);
    EXPECT_EQ(renderWith({2, 5}, Set::mono(), 64), reference);
    EXPECT_EQ(renderWith({8}, Set::stereo(), 333), reference);
    EXPECT_TRUE(renderWith({1, 8}, Set::stereo(), 0).empty());
}

TEST_F(AudioCallback, ThePadSnapshotFollowsEveryWayAParameterChanges)
{
    // The snapshot is only rebuilt after a pad parameter changed, so every route a change can
    // take must be noticed: a gesture from the program, the host setting a value, a state restore.
    render(8);
    auto& snapshot = InstrumentTestAccess::padSettings(processor);
    EXPECT_EQ(snapshot[5].level, 0.8f);

    set("p5_level", 0.5f);
    render(8);
    EXPECT_EQ(snapshot[5].level, 0.5f);

    // Acts as a host would: the value is set and the listeners are told, with no gesture around
    // it.
    auto* tune = processor.parameterState().getParameter("p31_tune");
    tune->setValue(tune->convertTo0to1(-3.0f));
    tune->sendValueChangedMessageToListeners(tune->getValue());
    render(8);
    EXPECT_EQ(snapshot[31].tune, -3.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    set("p5_level", 0.1f);
    set("p0_out", 4.0f);
    render(8);
    EXPECT_EQ(snapshot[5].level, 0.1f);
    // Outputs count from 1 in the parameter and from 0 in the snapshot, so 4 becomes 3.
    EXPECT_EQ(snapshot[0].output, 3);
    // The state was saved with level 0.5 and the first output, so the next block must show both
    // later changes undone.
    ASSERT_TRUE(processor.instrument().restoreState(saved.getData(), saved.getSize()));
    render(8);
    EXPECT_EQ(snapshot[5].level, 0.5f);
    EXPECT_EQ(snapshot[0].output, 0);

    // Blocks without a change keep what the parameters say.
    for (int block = 0; block < 3; ++block)
    {
        render(8);
        EXPECT_EQ(snapshot[5].level, processor.instrument().readPadSettings(5).level);
        EXPECT_EQ(snapshot[31].tune, processor.instrument().readPadSettings(31).tune);
    }
}
} // namespace ostravel
