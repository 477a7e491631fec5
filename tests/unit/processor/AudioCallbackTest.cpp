#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

#include "support/InstrumentRig.h"
#include "support/KitDocument.h"
#include "support/ProcessorRig.h"

namespace ostravel
{

namespace
{
// 32 loops of this length fill the memory's four zones nearly: eight to a zone.
constexpr int kLoopForEveryPad = 8000;

// A rig at 48 kHz with every slot empty, the master at 0 dB (no ramp) and the filters off, so
// the Mix shows the voices' raw outputs.
template <typename Rig>
void setUpLikeTheFixture(Rig& rig)
{
    rig.emptyAllSlots();
    rig.set("master", 0.0f);
    rig.set("filters", 0.0f);
    rig.prepare();
}

template <typename Rig>
struct RigLikeTheFixture : testing::Test, Rig
{
    void SetUp() override { setUpLikeTheFixture(*this); }
};

// The instrument's audio callback on its own.
using AudioCallback = RigLikeTheFixture<InstrumentRig>;
// What the framework's processor adds around it: the host's bus layouts, the lock it only tries,
// the parameter tree a host sets values in.
using AudioCallbackInTheShell = RigLikeTheFixture<ProcessorRig>;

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
    // The block hands back the note the pad played, on the drum channel, not the one it was given.
    EXPECT_TRUE(midi.isEmpty());
    ASSERT_EQ(sent.getNumEvents(), 1);
    const auto played = (*sent.cbegin()).getMessage();
    EXPECT_TRUE(played.isNoteOn());
    EXPECT_EQ(played.getChannel(), 10);
    EXPECT_EQ(played.getNoteNumber(), 36);
    EXPECT_EQ(played.getVelocity(), 127);
    EXPECT_EQ((*sent.cbegin()).samplePosition, 10);
}

TEST_F(AudioCallback, OnlyNotesThirtySixToSixtySevenPlayPads)
{
    for (int slot = 0; slot < 32; ++slot)
        loadLoop(slot, 100, kLoopForEveryPad);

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
        controller(120, 0);                             // All Sound Off: nothing sounds before the note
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
    noteOn(36, 100, 16);
    noteOn(36, 100, 40);
    render(16);
    EXPECT_TRUE(activePads().empty());
    EXPECT_TRUE(midi.isEmpty());
    render(64);
    EXPECT_TRUE(activePads().empty());
}

TEST_F(AudioCallback, VelocityScalesTheLevelOnlyWithDynamicsOn)
{
    loadLoop(0, 1024);
    noteOn(36, 64, 0);
    render(4);
    EXPECT_EQ(instrument().audio().copyVoices()[0].gain, 64 * (1.0f / 127.0f));
    EXPECT_EQ(mix(0), 0.5f * (64 * (1.0f / 127.0f)));

    set("dynamics", 0.0f);
    noteOn(36, 64, 0);
    render(4);
    EXPECT_EQ(instrument().audio().copyVoices()[0].gain, 1.0f);
}

TEST_F(AudioCallback, AllNotesOffAndAllSoundOffStopEveryVoiceAtTheirSample)
{
    struct Case
    {
        int controller, channel;
        bool stops;
    };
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
    loadLoop(1, 1024);
    instrument().audio().queuePadHit(0, 1.0f);
    noteOn(44, 127, 0);
    render(8);
    // The MIDI hit at sample 0 came second and cut the queued one.
    EXPECT_EQ(activePads(), std::vector<int>{8});
    EXPECT_EQ(instrument().audio().queuedPadHit(0), 0.0f);

    // A queued hit on its own sounds from sample 0, with its velocity.
    instrument().audio().queuePadHit(1, 0.5f);
    render(8);
    EXPECT_EQ(instrument().audio().copyVoices()[1].gain, 0.5f);
    EXPECT_EQ(mix(0), 300.0f / 2048.0f + 0.25f);
}

TEST_F(AudioCallback, MasterGainScalesTheMixAndEveryDirectOutput)
{
    // The same pads through the filters at -8 dB here and at 0 dB in the reference, whose direct
    // outputs carry the filtered voices themselves and whose Mix is their sum.
    InstrumentRig reference;
    setUpLikeTheFixture(reference);
    for (auto* rig : {static_cast<InstrumentRig*>(this), &reference})
    {
        rig->enableDirectOutputs({1, 2, 3, 4, 5, 6, 7, 8});
        rig->set("filters", 1.0f);
    }
    set("master", -8.0f);
    prepare();
    reference.prepare();
    const float g = gainOf(-8.0f);
    EXPECT_NEAR(g, 0.398f, 0.001f);

    for (auto* rig : {static_cast<InstrumentRig*>(this), &reference})
        for (int slot = 0; slot < 8; ++slot)
        {
            rig->loadLoop(slot, static_cast<int16_t>(100 * (slot + 1)));
            rig->noteOn(36 + slot, 127, 0);
        }
    for (int n = 0; n < 300; ++n)
    {
        render(1);
        reference.render(1);
        float sum = 0.0f;
        for (int k = 1; k <= 8; ++k)
            sum += reference.buffer.getSample(1 + k, 0);
        ASSERT_EQ(reference.mix(0), sum);
        ASSERT_EQ(mix(0), g * sum);
        ASSERT_EQ(buffer.getSample(1, 0), g * sum);
        for (int k = 1; k <= 8; ++k)
            ASSERT_EQ(buffer.getSample(1 + k, 0), g * reference.buffer.getSample(1 + k, 0))
                << "Channel " << k;
    }
    // The filters were on: output 1 does not carry the voice as it plays.
    EXPECT_NE(reference.buffer.getSample(2, 0), 100.0f / 2048.0f);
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
    const float step = (target - 1.0f) / 960.0f;
    float previous = 1.0f;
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
    // The same two pads here with unfiltered direct outputs and in `filtered` with filtered ones.
    InstrumentRig filtered;
    setUpLikeTheFixture(filtered);
    for (auto* rig : {static_cast<InstrumentRig*>(this), &filtered})
    {
        rig->enableDirectOutputs({1, 3});
        rig->set("filters", 1.0f);
        rig->loadLoop(0, 1500);
        rig->loadLoop(2, 900);
        rig->noteOn(36, 127, 0);
        rig->noteOn(38, 127, 0);
    }
    set("directRaw", 1.0f);
    int filteredDiffers = 0;
    for (int n = 0; n < 200; ++n)
    {
        render(1);
        filtered.render(1);
        // "Channel 1" and "Channel 3" carry the voices as they play; the Mix stays filtered.
        ASSERT_EQ(buffer.getSample(2, 0), 1500.0f / 2048.0f);
        ASSERT_EQ(buffer.getSample(3, 0), 900.0f / 2048.0f);
        ASSERT_EQ(mix(0), filtered.mix(0));
        ASSERT_EQ(filtered.mix(0), filtered.buffer.getSample(2, 0) + filtered.buffer.getSample(3, 0));
        if (filtered.buffer.getSample(2, 0) != buffer.getSample(2, 0))
            ++filteredDiffers;
    }
    EXPECT_GT(filteredDiffers, 190);
}

TEST_F(AudioCallbackInTheShell, EachEnabledDirectOutputCarriesOnlyItsVoice)
{
    ASSERT_TRUE(setLayout({3, 8}));
    ASSERT_EQ(processor.getTotalNumOutputChannels(), 4);
    for (int slot = 0; slot < 8; ++slot)
        loadLoop(slot, static_cast<int16_t>(64 * (slot + 1)));

    for (int slot = 0; slot < 8; ++slot)
    {
        controller(120, 0); // All Sound Off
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
    enableDirectOutputs({1, 2});
    set("allocate", 1.0f);
    loadLoop(0, 500);
    noteOn(36, 127, 0);
    render(480); // 10 ms
    noteOn(36, 127, 0);
    render(16);
    EXPECT_EQ(buffer.getSample(2, 15), 500.0f / 2048.0f);
    EXPECT_EQ(buffer.getSample(3, 15), 500.0f / 2048.0f);
    EXPECT_EQ(mix(15), 1000.0f / 2048.0f);
}

TEST_F(AudioCallback, TheMeterFallsByAFifthPerBlockAndJumpsToAHigherPeak)
{
    loadSample(7, SyntheticSamples::constant(100, 1024));
    noteOn(43, 127, 5);
    render(256);
    EXPECT_EQ(instrument().audio().mixPeak(), 0.5f);

    float expected = 0.5f;
    for (int n : {256, 1, 0, 4096, 0})
    {
        render(n);
        expected *= 0.8f;
        EXPECT_EQ(instrument().audio().mixPeak(), expected) << "block of " << n;
    }

    noteOn(43, 127, 0);
    render(8);
    EXPECT_EQ(instrument().audio().mixPeak(), 0.5f);
}

TEST_F(AudioCallback, SwingAndSegmentChoicesAreRoundedAndClamped)
{
    // Every segment a raw "pattern" value can stand for plays a pad of its own on its second
    // step, which the swing places at swing / 2 of a beat. At the memory rate every sample is a
    // memory tick, so the Mix sounds from the very sample the step fires.
    const int segments[] = {0, 1, 2, 4, 5, 9, 99};
    constexpr int kSegments = static_cast<int>(std::size(segments));
    for (int pad = 0; pad < kSegments; ++pad)
        loadLoop(pad, 1024, 2000);
    KitDocument kit(instrument());
    for (int pad = 0; pad < kSegments; ++pad)
    {
        auto& segment = kit.segment(segments[pad]);
        segment.cells.fill(0);
        segment.cell(pad, 1) = 127;
    }
    kit.restoreInto(instrument());
    prepare(kMemoryRate);
    const double samplesPerBeat = kMemoryRate * 60.0 / instrument().parameters().value("tempo");

    const auto& refs = instrument().parameters().refs();
    struct Case
    {
        float raw;
        double swing;
        int segment;
    };
    const Case cases[] = {
        {-3.0f, 0.50, 0}, {0.0f, 0.50, 0}, {1.0f, 0.54, 1},   {2.5f, 0.58, 2},    {3.5f, 0.67, 4},
        {5.0f, 0.71, 5},  {9.0f, 0.71, 9}, {99.0f, 0.71, 99}, {150.0f, 0.71, 99},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        instrument().sequences().setRunRequested(false);
        render(1); // the clock stops and silences what it played
        refs.swing->store(c.raw);
        refs.pattern->store(c.raw);
        instrument().sequences().setRunRequested(true);
        constexpr int kLongEnough = 6000; // past the second step at any swing
        render(kLongEnough);
        int sounds = 0;
        while (sounds < kLongEnough && mix(sounds) == 0.0f)
            ++sounds;
        EXPECT_NEAR(sounds, std::ceil(0.5 * c.swing * samplesPerBeat), 1.0);
        const auto pad =
            std::find(std::begin(segments), std::end(segments), c.segment) - std::begin(segments);
        EXPECT_EQ(activePads(), std::vector<int>{static_cast<int>(pad)});
    }
}

TEST_F(AudioCallback, TheInputGainScalesWhatTheCaptureHears)
{
    // An input of 0.25 captured at +6 dB is stored exactly as 0.25 x the gain of 6 dB captured at
    // 0 dB (a quarter of a float is exact), and not as 0.25 is.
    const auto capture = [](float decibels, float input)
    {
        InstrumentRig rig;
        rig.enableInput(2);
        rig.prepare();
        rig.set("input", decibels);
        rig.instrument().capture().beginCapture(0, true);
        rig.render(4800, input);
        EXPECT_TRUE(rig.instrument().capture().stopInputRecording());
        EXPECT_TRUE(rig.instrument().capture().finishCapture().message().startsWith("Captured "));
        return rig.instrument().kit().copySlot(0).samples;
    };
    const auto gained = capture(6.0f, 0.25f);
    ASSERT_FALSE(gained.empty());
    EXPECT_EQ(gained, capture(0.0f, 0.25f * gainOf(6.0f)));
    EXPECT_NE(gained, capture(0.0f, 0.25f));
}

TEST_F(AudioCallbackInTheShell, ABusyLockGivesASilentBlockAndDefersEverything)
{
    loadLoop(0, 1024);
    loadLoop(1, 512);
    noteOn(36, 127, 0);
    render(32);
    const float peakBefore = processor.instrument().audio().mixPeak();

    processor.instrument().audio().queuePadHit(1, 1.0f);
    noteOn(37, 127, 3);

    juce::WaitableEvent held, release;
    std::thread holder(
        [&]
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            held.signal();
            release.wait();
        });
    held.wait();

    buffer.setSize(2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample(0, i, 0.7f), buffer.setSample(1, i, -0.7f);
    processor.processBlock(buffer, midi);
    release.signal();
    holder.join();

    EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f);
    EXPECT_EQ(processor.instrument().audio().queuedPadHit(1), 1.0f);
    // What the skipped block was handed is not handed back.
    EXPECT_TRUE(midi.isEmpty());
    EXPECT_EQ(processor.instrument().audio().mixPeak(), peakBefore);
    EXPECT_EQ(activePads(), std::vector<int>{0});

    // The next block that gets the lock plays the queued hit at its first sample.
    midi.clear();
    render(8);
    EXPECT_EQ(activePads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(mix(0), 0.5f + 0.25f);
}

TEST_F(AudioCallback, AnEmptyBlockKeepsPadHitsQueuedAndClearsTheMidi)
{
    loadLoop(0, 1024);
    instrument().audio().queuePadHit(0, 1.0f);
    noteOn(36, 127, 0);
    render(0);
    EXPECT_TRUE(midi.isEmpty());
    EXPECT_EQ(instrument().audio().queuedPadHit(0), 1.0f);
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
    EXPECT_EQ(instrument().audio().copyVoices()[0].gain, 1.0f);
    EXPECT_EQ(instrument().audio().copyVoices()[0].step, 1.0);
    EXPECT_EQ(mix(15), 0.5f);
    EXPECT_EQ(instrument().parameters().padSettings(0).level, 0.25f);

    noteOn(36, 127, 0);
    render(16);
    EXPECT_EQ(instrument().audio().copyVoices()[0].gain, 0.25f);
    EXPECT_EQ(instrument().audio().copyVoices()[0].step, 1.5);
}

TEST_F(AudioCallbackInTheShell, EveryAcceptedLayoutAndBlockSizeGivesTheSameMix)
{
    using Set = juce::AudioChannelSet;
    // The reference: default buses, one block.
    auto renderWith = [](std::initializer_list<int> directs, Set input, int blockSize)
    {
        ProcessorRig rig;
        rig.emptyAllSlots();
        EXPECT_TRUE(rig.setLayout(directs, input));
        rig.prepare(48000.0, blockSize);
        for (int slot = 0; slot < 8; ++slot)
            rig.loadLoop(slot, static_cast<int16_t>(150 * (slot + 1)));
        std::vector<float> left, right;
        const int total = 1000;
        for (int start = 0; start < total || start == 0; start += std::max(blockSize, 1))
        {
            const int n = std::min(blockSize, total - start);
            for (int slot = 0; slot < 8; ++slot)
            {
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
    EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 0.1f);

    EXPECT_EQ(renderWith({}, Set::disabled(), 1), reference);
    EXPECT_EQ(renderWith({1, 2, 3, 4, 5, 6, 7, 8}, Set::stereo(), 7), reference);
    EXPECT_EQ(renderWith({2, 5}, Set::mono(), 64), reference);
    EXPECT_EQ(renderWith({8}, Set::stereo(), 333), reference);
    EXPECT_TRUE(renderWith({1, 8}, Set::stereo(), 0).empty());
}

TEST_F(AudioCallbackInTheShell, ThePadSnapshotFollowsEveryWayAParameterChanges)
{
    // The snapshot is only rebuilt after a pad parameter changed, so every route a change can
    // take must be noticed: a gesture from the program, the host setting a value, a state restore.
    // A hit shows the snapshot it starts from: its voice (the pad's output), level and pitch step.
    KitDocument kit(processor.instrument());
    for (const int slot : {0, 5, 31})
        kit.store(slot, SyntheticSamples::constant(2000, 1024));
    kit.restoreInto(processor.instrument());
    struct Hit
    {
        int output = -1;
        Voice voice;
    };
    const auto hit = [this](int slot)
    {
        noteOn(36 + slot, 127, 0);
        render(8);
        Hit found;
        const auto voices = processor.instrument().audio().copyVoices();
        for (size_t v = 0; v < voices.size(); ++v)
            if (voices[v].active && voices[v].pad == slot)
                found = {static_cast<int>(v), voices[v]};
        EXPECT_GE(found.output, 0) << "pad " << slot << " does not sound";
        return found;
    };
    // The step a voice takes for `tune`, as the engine works it out.
    const auto stepFor = [](float tune)
    {
        SoundEngine reference;
        reference.slots[0].samples.assign(10, 1);
        PadSettings settings;
        settings.tune = tune;
        reference.startVoice(0, settings, 1.0f);
        return reference.voices[static_cast<size_t>(settings.output)].step;
    };
    render(8);
    EXPECT_EQ(hit(5).voice.gain, 0.8f);

    set("p5_level", 0.5f);
    render(8);
    EXPECT_EQ(hit(5).voice.gain, 0.5f);

    auto* tune = processor.parameterState().getParameter("p31_tune");
    tune->setValue(tune->convertTo0to1(-3.0f));
    tune->sendValueChangedMessageToListeners(tune->getValue());
    render(8);
    EXPECT_NE(stepFor(-3.0f), 1.0);
    EXPECT_EQ(hit(31).voice.step, stepFor(-3.0f));

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    set("p5_level", 0.1f);
    set("p0_out", 4.0f);
    render(8);
    EXPECT_EQ(hit(5).voice.gain, 0.1f);
    EXPECT_EQ(hit(0).output, 3);
    ASSERT_TRUE(processor.instrument().files().restoreState(saved.getData(), saved.getSize()));
    render(8);
    EXPECT_EQ(hit(5).voice.gain, 0.5f);
    EXPECT_EQ(hit(0).output, 0);

    // Blocks without a change keep what the parameters say.
    for (int block = 0; block < 3; ++block)
    {
        render(8);
        EXPECT_EQ(hit(5).voice.gain, processor.instrument().parameters().padSettings(5).level);
        EXPECT_EQ(hit(31).voice.step, stepFor(processor.instrument().parameters().padSettings(31).tune));
    }
}
} // namespace ostravel
