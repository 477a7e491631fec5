#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/MidiNoteMap.h"
#include "support/InstrumentRig.h"
#include "support/ProcessorRig.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"
#include "support/VoiceRestarts.h"

namespace ostravel
{

namespace
{
// Every slot empty but three at full level: slot 2 a constant loop behind output 3's fixed
// section, slot 6 a constant loop on output 7 and slot 7 a counting sample on output 8 (both
// never filtered), whose value moves on at every memory tick.
void loadProbes(ProcessorRig& rig)
{
    rig.emptyAllSlots();
    rig.loadLoop(2, 1024);
    rig.loadLoop(6, 1024);
    rig.loadSample(7, SyntheticSamples::counting(2000));
}

// Hits slot 7 at the first sample after a prepare (or a restore) and renders: output 8's value
// must move on exactly at the memory ticks of an engine running at `rate`, and at no other
// sample (which a master ramp would also do).
void expectEngineTicksAt(ProcessorRig& rig, double rate)
{
    constexpr int n = 2000;
    rig.noteOn(43, 127, 0);
    rig.render(n);
    const auto ticks = VoiceRestarts::tickSamples(n, rate);
    EXPECT_NE(rig.mix(0), 0.0f);
    for (int i = 1; i < n; ++i)
        ASSERT_EQ(rig.mix(i) != rig.mix(i - 1), ticks[static_cast<size_t>(i)])
            << "sample " << i << " at " << rate;
}

bool sameAudio(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}
} // namespace

TEST(ProcessorShell, IdentityAndProgram)
{
    Quarnel processor;
    EXPECT_EQ(processor.getName(), "Ostravel");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_TRUE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 5.0);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    for (int index : {0, 1, -1, 7, 1000})
        EXPECT_EQ(processor.getProgramName(index), "User kit") << index;
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "Other");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "User kit");
    EXPECT_FALSE(processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ(processor.getBypassParameter(), nullptr);
}

TEST(ProcessorShell, UsableBeforePrepare)
{
    // An unprepared processor plays exactly as one prepared for 48 kHz: its engine ticks at that
    // rate, output 3's fixed section is designed for it rather than passing the voice through,
    // and the master stands at its level without a ramp.
    ProcessorRig unprepared, prepared;
    EXPECT_DOUBLE_EQ(unprepared.processor.instrument().audio().currentSampleRate(), 48000.0);
    for (auto* rig : {&unprepared, &prepared})
    {
        ASSERT_TRUE(rig->setLayout({3}));
        loadProbes(*rig);
    }
    prepared.prepare(48000.0, 512);

    for (auto* rig : {&unprepared, &prepared})
        expectEngineTicksAt(*rig, 48000.0);
    EXPECT_TRUE(sameAudio(unprepared.buffer, prepared.buffer));

    for (auto* rig : {&unprepared, &prepared})
    {
        rig->noteOn(38, 127, 0);
        rig->render(500);
    }
    EXPECT_TRUE(sameAudio(unprepared.buffer, prepared.buffer));
    // Passed through, "Channel 3" would carry the master times the voice's 0.5 from the sample
    // the voice first sounds; the section rises to it.
    const auto& channel3 = unprepared.buffer;
    int sounds = 0;
    while (sounds < 500 && channel3.getSample(2, sounds) == 0.0f)
        ++sounds;
    int filtered = 0;
    for (int i = sounds; i < 500; ++i)
        filtered += channel3.getSample(2, i) != juce::Decibels::decibelsToGain(-8.0f) * 0.5f ? 1 : 0;
    EXPECT_LT(sounds, 10);
    EXPECT_GT(filtered, 10);
}

TEST(ProcessorShell, PrepareSetsMasterGainWithoutRampAtEveryRate)
{
    // The Mix is the master gain times output 8's counting voice, whose first value is 1/2048;
    // "Channel 7" is the master gain times a constant 0.5.
    ProcessorRig rig;
    ASSERT_TRUE(rig.setLayout({7}));
    loadProbes(rig);
    rig.prepare(44100.0, 512);
    expectEngineTicksAt(rig, 44100.0);
    EXPECT_FLOAT_EQ(rig.mix(0) * 2048.0f, std::pow(10.0f, -8.0f * 0.05f));

    rig.set("master", -20.0f);
    rig.prepare(96000.0, 64);
    EXPECT_DOUBLE_EQ(rig.processor.instrument().audio().currentSampleRate(), 96000.0);
    expectEngineTicksAt(rig, 96000.0);
    EXPECT_FLOAT_EQ(rig.mix(0) * 2048.0f, std::pow(10.0f, -20.0f * 0.05f));

    // The ramp length is floor(rate x 0.02) samples: a new target arrives at exactly the 1920th.
    rig.noteOn(42, 127, 0);
    rig.render(64);
    const float before = rig.buffer.getSample(2, 63);
    EXPECT_FLOAT_EQ(before, 0.5f * std::pow(10.0f, -20.0f * 0.05f));
    rig.set("master", 0.0f);
    rig.render(2000);
    EXPECT_GT(rig.buffer.getSample(2, 0), before);
    EXPECT_LT(rig.buffer.getSample(2, 1918), 0.5f);
    for (int i = 1919; i < 2000; ++i)
        ASSERT_EQ(rig.buffer.getSample(2, i), 0.5f) << i;
}

TEST(ProcessorShell, PadSettingsComeFromTheParametersWithoutLookups)
{
    Quarnel processor;
    const auto& refs = processor.instrument().parameters().refs();

    const auto defaults = processor.instrument().parameters().padSettings(9);
    EXPECT_FLOAT_EQ(defaults.level, 0.8f);
    EXPECT_FLOAT_EQ(defaults.decay, 2.5f);
    EXPECT_FLOAT_EQ(defaults.end, 1.0f);
    EXPECT_EQ(defaults.output, 1);
    EXPECT_FALSE(defaults.reverse);

    refs.pads[4].out->store(1.0f);
    EXPECT_EQ(processor.instrument().parameters().padSettings(4).output, 0);
    refs.pads[4].out->store(8.0f);
    EXPECT_EQ(processor.instrument().parameters().padSettings(4).output, 7);
    refs.pads[4].out->store(2.5f); // ties go to the even neighbour
    EXPECT_EQ(processor.instrument().parameters().padSettings(4).output, 1);
    refs.pads[4].reverse->store(0.5f);
    EXPECT_FALSE(processor.instrument().parameters().padSettings(4).reverse);
    refs.pads[4].reverse->store(0.51f);
    EXPECT_TRUE(processor.instrument().parameters().padSettings(4).reverse);

    processor.instrument().parameters().setWithGesture("p31_tune", -3.25f);
    processor.instrument().parameters().setWithGesture("p31_loop", 0.4f);
    const auto last = processor.instrument().parameters().padSettings(31);
    EXPECT_FLOAT_EQ(last.tune, -3.25f);
    EXPECT_FLOAT_EQ(last.loop, 0.4f);
}

TEST(ProcessorShell, PrepareWaitsForAMessageThreadCommandHoldingTheCallbackLock)
{
    // A command holds the callback lock on another thread (as a message-thread import or restore
    // does) while the standalone player, which holds only its own lock, prepares the processor.
    ProcessorRig rig;
    loadProbes(rig);
    auto& processor = rig.processor;
    std::atomic<bool> locked{false};
    std::atomic<bool> released{false};
    std::thread command(
        [&]
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            locked = true;
            juce::Thread::sleep(200);
            released = true;
        });
    while (!locked)
        juce::Thread::yield();

    rig.prepare(44100.0, 256);
    EXPECT_TRUE(released.load()); // it waited for the command to let go
    command.join();
    EXPECT_DOUBLE_EQ(processor.instrument().audio().currentSampleRate(), 44100.0);
    expectEngineTicksAt(rig, 44100.0);
}

TEST(ProcessorShell, TheHostSavesAndRestoresTheSameDocumentAsTheInstrumentOnItsOwn)
{
    // The plug-in keeps its parameters in the framework's tree, an instrument on its own in a
    // plain store kept as the tree keeps them: the tests of the document run on the latter, so
    // the host's save and restore must write the same bytes and land on the same values.
    Quarnel processor;
    StandaloneInstrument instrument;
    EXPECT_EQ(StateTestKit::stateOf(processor), StateTestKit::stateOf(*instrument));
    StateTestKit::fillDistinctKit(processor);
    StateTestKit::fillDistinctKit(*instrument);
    const auto block = StateTestKit::stateOf(*instrument);
    EXPECT_EQ(StateTestKit::stateOf(processor), block);

    Quarnel restored;
    restored.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(StateTestKit::stateOf(restored), block);
    std::vector<float> hostValues;
    for (const auto* parameter : restored.getParameters())
        hostValues.push_back(parameter->getValue());
    EXPECT_EQ(hostValues, StateTestKit::parameterValues(*instrument));
}

TEST(ProcessorShell, TheHostsLayoutsPutEveryBusWhereTheInstrumentsRigDoes)
{
    // The instrument's tests give it direct outputs and a side input on the channels the
    // framework would (InstrumentRig); here the processor takes each of those layouts from a
    // host and the same playing and capturing comes out on the same channels, bit for bit.
    using Set = juce::AudioChannelSet;
    struct Case
    {
        std::initializer_list<int> directs;
        int inputChannels;
    };
    const Case cases[] = {{{1, 2, 3, 4, 5, 6, 7, 8}, 2},
                          {{1, 3}, 0},
                          {{1, 2}, 0},
                          {{1, 2, 3, 4}, 0},
                          {{1, 3, 8}, 0},
                          {{3, 8}, 0},
                          {{}, 2},
                          {{2, 5}, 1}};
    const auto input = [](int channel, int i)
    { return channel == 0 ? 0.25f + 1e-4f * static_cast<float>(i) : -0.5f; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.directs.size());
        SCOPED_TRACE(c.inputChannels);
        ProcessorRig host;
        InstrumentRig alone;
        ASSERT_TRUE(host.setLayout(c.directs, c.inputChannels == 2   ? Set::stereo()
                                              : c.inputChannels == 1 ? Set::mono()
                                                                     : Set::disabled()));
        alone.enableDirectOutputs(c.directs);
        alone.enableInput(c.inputChannels);
        for (RigCommands* rig : {static_cast<RigCommands*>(&host), static_cast<RigCommands*>(&alone)})
        {
            rig->set("directRaw", 1.0f);
            for (int pad = 0; pad < 8; ++pad) // the demo kit's bank A: a pad on each output
                rig->noteOn(kFirstPadNote + pad, 100, 3 * pad);
            rig->instrument().capture().beginCapture(20, true);
        }
        host.render(256, input);
        alone.render(256, input);
        EXPECT_TRUE(sameAudio(host.buffer, alone.buffer));
        for (RigCommands* rig : {static_cast<RigCommands*>(&host), static_cast<RigCommands*>(&alone)})
        {
            rig->instrument().capture().stopInputRecording();
            rig->instrument().capture().finishCapture();
        }
        EXPECT_EQ(host.instrument().kit().copySlot(20).samples,
                  alone.instrument().kit().copySlot(20).samples);
        EXPECT_FALSE(alone.instrument().kit().copySlot(20).isEmpty());
    }
}

TEST(ProcessorShell, EditorIsTheFixedSizeWindow)
{
    Quarnel processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1180);
    EXPECT_EQ(editor->getHeight(), 842);
}

TEST(ProcessorShell, ABypassedBlockLeavesTheAudioAsTheFrameworksBypassAndOnlyEndsNotes)
{
    // A host that bypasses the instrument gets its buffer back as the framework's own bypass
    // leaves it (with the side input on, that passes the input through), and in the block's MIDI
    // only the end of the note that sounded: the bypassed block's input is neither played nor
    // handed back.
    using Set = juce::AudioChannelSet;
    struct Case
    {
        std::initializer_list<int> directs;
        Set input;
    };
    const Case cases[] = {{{}, Set::disabled()}, {{}, Set::stereo()}, {{1, 3, 8}, Set::mono()}};
    bool anyCleared = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input.size());
        ProcessorRig host;
        ASSERT_TRUE(host.setLayout(c.directs, c.input));
        host.prepare();
        host.noteOn(kFirstPadNote, 100, 10);
        host.render(256);
        ASSERT_EQ(host.sent.getNumEvents(), 1);
        const auto sounding = host.activePads();
        ASSERT_FALSE(sounding.empty());

        const int channels =
            std::max(host.processor.getTotalNumInputChannels(), host.processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> bypassed(channels, 256);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 256; ++i)
                bypassed.setSample(ch, i, 0.01f * static_cast<float>(ch + 1) + 1e-5f * static_cast<float>(i));
        juce::AudioBuffer<float> expected(bypassed);
        juce::MidiBuffer unused;
        host.processor.juce::AudioProcessor::processBlockBypassed(expected, unused);
        anyCleared = anyCleared || !sameAudio(expected, bypassed);

        host.noteOn(kFirstPadNote + 5, 90, 0);
        host.controller(1, 3);
        host.processor.processBlockBypassed(bypassed, host.midi);
        EXPECT_TRUE(sameAudio(bypassed, expected));
        ASSERT_EQ(host.midi.getNumEvents(), 1);
        const auto end = *host.midi.cbegin();
        EXPECT_EQ(end.samplePosition, 0);
        EXPECT_TRUE(end.getMessage().isNoteOff());
        EXPECT_EQ(end.getMessage().getNoteNumber(), kFirstPadNote);
        EXPECT_EQ(end.getMessage().getChannel(), 10);
        EXPECT_EQ(host.activePads(), sounding);
    }
    // The framework's bypass silences the outputs the input does not pass through.
    EXPECT_TRUE(anyCleared);
}
} // namespace ostravel
