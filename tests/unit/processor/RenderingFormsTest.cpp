#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "memory/SampleKit.h"
#include "support/InstrumentRig.h"
#include "support/KitDocument.h"
#include "support/StandaloneInstrument.h"

namespace ostravel
{

// The engine renders with a rearranged dynamic-filter ladder, shares sweep coefficients between
// hits and skips the per-sample work when idle. The plain form (RenderingForm::plain) computes
// everything as it is written; these tests hold the two together.

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTolerance = 1e-6;
constexpr double kPositiveZero = 0.0;

bool sameBits(const void* a, const void* b, size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}

// A full-scale test signal: a square, a saw, noise and a sine, by kind 0..3.
float loudSignal(int kind, int i, uint32_t& noise)
{
    switch (kind % 4)
    {
        case 0:
            return (i / (7 + kind)) % 2 == 0 ? 1.0f : -1.0f;
        case 1:
            return static_cast<float>((i % (40 + kind)) / (20.0 + 0.5 * kind) - 1.0);
        case 2:
            noise = noise * 1664525u + 1013904223u;
            return static_cast<float>(static_cast<int32_t>(noise) / 2147483648.0);
        default:
            return static_cast<float>(std::sin(0.013 * (kind + 1) * i));
    }
}
// The engine's tanh, to run in the written ladder in place of the library's.
struct EngineTanh
{
    double operator()(double x) const noexcept { return rationalTanh(x); }
};

// How far the engine's tanh may move the states of the written ladder, whose saturated input
// feeds its own argument back. Each call errs by at most RationalTanh::relativeErrorBound
// (1e-14); the states are sums over past inputs, amplified by the resonance, so the feedback
// may carry that error well beyond one call's, but it must stay many orders below the float
// resolution of the outputs (6e-8 near full scale).
constexpr double kCarriedTanhError = 1e-12;

double largestStateDifference(const LadderState& a, const LadderState& b)
{
    return std::max(
        {std::abs(a.s1 - b.s1), std::abs(a.s2 - b.s2), std::abs(a.s3 - b.s3), std::abs(a.s4 - b.s4)});
}
} // namespace

TEST(ShortChainLadder, StaysWithinAMillionthOfTheWrittenLadderOverLongSweeps)
{
    // Both filters, four seconds per resonance from 0 past the limit of 0.95, inputs up to +24 dB
    // (a gain of 15.85) and sweeps restarted every 0.05 to 0.4 s from 800 Hz to 12 kHz with
    // decays from 10 ms to 2 s: high resonance, fast sweeps and saturated inputs are where the
    // rearranged arithmetic strays furthest.
    const float cutoffs[] = {12000.0f, 800.0f, 9000.0f, 3000.0f, 12000.0f, 5000.0f};
    const float decays[] = {0.01f, 2.0f, 0.05f, 0.22f, 0.02f, 0.8f};
    const float inputGains[] = {1.0f, 15.85f, 0.3f, 4.0f, 15.85f, 0.05f};
    double worst = 0.0, worstCarried = 0.0;
    for (const float resonance : {0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 0.95f, 1.0f})
    {
        // withRationalTanh: the written ladder with the engine's tanh, to see what the feedback
        // makes of that tanh's error on its own.
        std::array<LadderState, 2> plain{}, fast{}, withRationalTanh{};
        std::array<ShortChainCoefficients, 2> coefficients{};
        std::array<double, 2> sweepTime{0.0, 0.0};
        uint32_t noise = 12345u;
        int sweep = 0;
        for (int i = 0; i < 4 * static_cast<int>(kRate); ++i)
        {
            if (i % (2400 + 1700 * (sweep % 11)) == 0)
            {
                ++sweep;
                sweepTime = {0.0, 0.0};
            }
            const auto setting = static_cast<size_t>(sweep % 6);
            std::array<float, 2> x{};
            std::array<double, 2> stageGains{};
            for (size_t o = 0; o < 2; ++o)
            {
                x[o] = inputGains[(setting + o) % 6] * loudSignal(sweep + static_cast<int>(o), i, noise);
                stageGains[o] = dynamicStageGain(
                    dynamicCutoff(sweepTime[o], cutoffs[setting], decays[(setting + o) % 6], kRate), kRate);
                coefficients[o].update(stageGains[o], resonance);
                if (i % 2 == 0)
                    sweepTime[o] += kTickSeconds;
            }
            std::array<float, 2> expected{}, actual{};
            runDynamicFilters(plain, x, stageGains, resonance, expected);
            runShortChainLadders(fast, x, coefficients, actual);
            std::array<float, 2> unused{};
            runDynamicFilters<2, EngineTanh>(withRationalTanh, x, stageGains, resonance, unused);
            for (size_t o = 0; o < 2; ++o)
            {
                worstCarried = std::max(worstCarried, largestStateDifference(withRationalTanh[o], plain[o]));
                ASSERT_LE(worstCarried, kCarriedTanhError) << "resonance " << resonance << " sample " << i;

                const double difference = std::abs(static_cast<double>(actual[o]) - expected[o]);
                worst = std::max(worst, difference);
                ASSERT_LE(difference, kTolerance) << "resonance " << resonance << " sample " << i;
            }
        }
    }
    RecordProperty("largestDifference", testing::PrintToString(worst));
    RecordProperty("largestStateDifferenceFromTanh", testing::PrintToString(worstCarried));
}

TEST(ShortChainLadder, SilenceSettlesEverySignOfZeroToPositiveZero)
{
    // A silent input on states that are zero of either sign leaves +0 everywhere, as the written
    // ladder does: the idle shortcut relies on it.
    const double zeros[] = {0.0, -0.0};
    for (const double a : zeros)
        for (const double b : zeros)
        {
            std::array<LadderState, 1> plain{{{a, b, a, b}}}, fast = plain;
            std::array<ShortChainCoefficients, 1> coefficients{};
            coefficients[0].update(dynamicStageGain(700.0, kRate), 0.9f);
            std::array<float, 1> expected{}, actual{};
            runDynamicFilters(plain, {0.0f}, {dynamicStageGain(700.0, kRate)}, 0.9f, expected);
            runShortChainLadders(fast, {0.0f}, coefficients, actual);
            const LadderState rest{};
            EXPECT_TRUE(sameBits(&plain[0], &rest, sizeof rest));
            EXPECT_TRUE(sameBits(&fast[0], &rest, sizeof rest));
            EXPECT_TRUE(sameBits(&actual[0], &expected[0], sizeof(float)));
            EXPECT_FALSE(std::signbit(actual[0]));
        }
}

namespace
{
// The longest loud sound each of the 32 pads can hold at once: the memory's four zones shared
// out eight pads to a zone.
constexpr int kLoudSoundLength = 8000;

// One instrument and what it is played with. All eight direct outputs are on, on the channels
// after the Mix, and carry the filtered outputs.
struct Played
{
    explicit Played(RenderingForm form)
        : instrument(form)
    {
    }

    // One block as the processor's callback renders it: denormals off, the callback lock held.
    void render(int n)
    {
        buffer.setSize(2 + kVoiceCount, n, false, false, true);
        buffer.clear();
        AudioBlock block{buffer, juce::AudioBuffer<float>(),
                         0,      juce::AudioBuffer<float>(buffer.getArrayOfWritePointers(), 2, n),
                         midi,   nullptr};
        const juce::ScopedNoDenormals noDenormals;
        const juce::ScopedLock hold(instrument.lock());
        instrument->audio().renderBlock(block);
        midi.clear(); // what the block handed back is the host's, not the next block's input
    }

    StandaloneInstrument instrument;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Two instruments with the same kit, driven identically: one renders as the engine does, the
// other in the plain per-sample form.
struct TwoForms
{
    Played engine{RenderingForm::fast}, plain{RenderingForm::plain};

    TwoForms()
    {
        for (auto* side : {&engine, &plain})
        {
            side->instrument->audio().setDirectOutputChannels({2, 3, 4, 5, 6, 7, 8, 9});
            side->instrument->audio().prepare(kRate);
        }
    }

    // Both get the same kit, restored as a host restores it.
    void restore(const KitDocument& kit)
    {
        for (auto* side : {&engine, &plain})
            kit.restoreInto(*side->instrument);
    }

    void set(const juce::String& id, float value)
    {
        for (auto* side : {&engine, &plain})
            side->instrument->parameters().setWithGesture(id, value);
    }

    void noteOn(int note, int position)
    {
        for (auto* side : {&engine, &plain})
            side->midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(127)), position);
    }

    void render(int n)
    {
        engine.render(n);
        plain.render(n);
    }
};

// Every pad holds a loud looping sound of its own.
KitDocument loudKit(const Instrument& instrument)
{
    KitDocument kit(instrument);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        std::vector<int16_t> samples(kLoudSoundLength);
        uint32_t noise = 777u + static_cast<uint32_t>(slot);
        for (int i = 0; i < kLoudSoundLength; ++i)
            samples[static_cast<size_t>(i)] =
                static_cast<int16_t>(std::lround(2047.0f * loudSignal(slot, i, noise)));
        kit.store(slot, std::move(samples));
    }
    return kit;
}
} // namespace

TEST(RenderingForms, EveryPadThroughTheDynamicFiltersStaysWithinAMillionth)
{
    TwoForms forms;
    forms.restore(loudKit(*forms.engine.instrument));
    // Every pad at full level, looping.
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto pad = "p" + juce::String(slot) + "_";
        forms.set(pad + "level", 1.0f);
        forms.set(pad + "loop", 1.0f);
        forms.set(pad + "tune", static_cast<float>(slot % 15 - 7));
        forms.set(pad + "reverse", slot % 5 == 0 ? 1.0f : 0.0f);
        forms.set(pad + "out", static_cast<float>(3 + slot % 6));
    }
    forms.set("master", 6.0f);
    forms.set("filters", 1.0f);

    const float cutoffs[] = {12000.0f, 9000.0f, 800.0f, 12000.0f, 5000.0f, 12000.0f, 3000.0f, 12000.0f};
    const float decays[] = {0.02f, 0.05f, 0.22f, 2.0f, 0.02f, 0.5f, 0.03f, 1.0f};
    const float resonances[] = {0.0f, 0.9f, 0.45f, 0.9f, 0.8f, 0.1f, 0.9f, 0.65f};
    constexpr int kBlock = 480;
    constexpr int kHitEvery = 25;      // blocks: a hit every 0.25 s
    constexpr int kBlocksPerPad = 150; // 1.5 s of every pad through a dynamic filter

    double worstMix = 0.0, worstDynamic = 0.0;
    float loudestDynamic = 0.0f;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // The pad plays through the dynamic filter of output 1 or 2; two other pads keep
        // outputs 3 to 8 busy.
        const auto pad = "p" + juce::String(slot) + "_";
        forms.set(pad + "out", static_cast<float>(1 + slot % 2));
        for (int block = 0; block < kBlocksPerPad; ++block)
        {
            if (block % kHitEvery == 0)
            {
                const auto hit = static_cast<size_t>((slot + block / kHitEvery) % 8);
                forms.set("cutoff", cutoffs[hit]);
                forms.set("fdecay", decays[hit]);
                forms.set("resonance", resonances[hit]);
                forms.noteOn(36 + slot, block % 50);
                forms.noteOn(36 + (slot + 7) % 32, 100);
                forms.noteOn(36 + (slot + 13) % 32, 300);
            }
            // Settings also move in the middle of a sweep.
            if (block % kHitEvery == 11)
                forms.set("cutoff", cutoffs[static_cast<size_t>((slot + block) % 8)]);
            forms.render(kBlock);

            const auto& a = forms.engine.buffer;
            const auto& b = forms.plain.buffer;
            for (int i = 0; i < kBlock; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    const double mixDifference =
                        std::abs(static_cast<double>(a.getSample(ch, i)) - b.getSample(ch, i));
                    worstMix = std::max(worstMix, mixDifference);
                    ASSERT_LE(mixDifference, kTolerance)
                        << "pad " << slot << " block " << block << " sample " << i;
                }
                for (int output = 1; output <= 2; ++output)
                {
                    const int ch = 1 + output;
                    const double difference =
                        std::abs(static_cast<double>(a.getSample(ch, i)) - b.getSample(ch, i));
                    worstDynamic = std::max(worstDynamic, difference);
                    loudestDynamic = std::max(loudestDynamic, std::abs(b.getSample(ch, i)));
                    ASSERT_LE(difference, kTolerance)
                        << "output " << output << " pad " << slot << " sample " << i;
                }
            }
            for (int output = 3; output <= 8; ++output)
                ASSERT_TRUE(sameBits(a.getReadPointer(1 + output), b.getReadPointer(1 + output),
                                     sizeof(float) * kBlock))
                    << "output " << output << " pad " << slot << " block " << block;
        }
        forms.set(pad + "out", static_cast<float>(3 + slot % 6));
    }
    // The filters really were driven hard.
    EXPECT_GT(loudestDynamic, 0.9f);
    RecordProperty("largestMixDifference", testing::PrintToString(worstMix));
    RecordProperty("largestDynamicDifference", testing::PrintToString(worstDynamic));
}

TEST(RenderingForms, TheKitKeepsItsFormWhenItsEngineIsExchanged)
{
    // A restored kit brings an engine of its own, in the default form: the form the kit was
    // built for stays, so an instrument keeps rendering as it was constructed to.
    for (const auto form : {RenderingForm::plain, RenderingForm::fast})
    {
        SampleKit kit;
        kit.engine().rendering = form;
        SoundEngine restored;
        restored.rendering = form == RenderingForm::plain ? RenderingForm::fast : RenderingForm::plain;
        restored.slots[3].samples.assign(10, 7);
        kit.exchange(restored, 44100.0);
        EXPECT_EQ(kit.engine().rendering, form);
        EXPECT_EQ(kit.slot(3).samples.size(), 10u);
        EXPECT_EQ(kit.engine().sampleRate, 44100.0);
    }
}

TEST(EngineRest, RestingSamplesAreExactlyTheRenderedOnes)
{
    // Zeros of both signs and, where the platform reads subnormals as zero, subnormal states:
    // skipping leaves every bit as rendering sample by sample does.
    const juce::ScopedNoDenormals noDenormals;
    const double tiny = std::numeric_limits<double>::denorm_min() * 7.0;
    for (const bool filtersOn : {true, false})
    {
        SoundEngine rendered;
        rendered.prepareEngine(44100.0);
        rendered.filtersOn = filtersOn;
        rendered.tickPhase = 0.731;
        rendered.ladder[0] = {-0.0, tiny, 0.0, -tiny};
        rendered.ladder[1] = {tiny, -0.0, -tiny, 0.0};
        rendered.outputFilters[1].z1 = -0.0;
        rendered.outputFilters[2].z2 = -tiny;
        rendered.filteredOut.fill(0.25f);
        ASSERT_TRUE(rendered.isAtRest());

        SoundEngine skipped = rendered;
        for (int i = 0; i < 1001; ++i)
            rendered.renderSample();
        skipped.renderRestingSamples(1001);

        EXPECT_TRUE(sameBits(&rendered.tickPhase, &skipped.tickPhase, sizeof(double)));
        EXPECT_TRUE(sameBits(&rendered.ladder, &skipped.ladder, sizeof rendered.ladder));
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_TRUE(
                sameBits(&rendered.outputFilters[k].z1, &skipped.outputFilters[k].z1, sizeof(double)));
            EXPECT_TRUE(
                sameBits(&rendered.outputFilters[k].z2, &skipped.outputFilters[k].z2, sizeof(double)));
        }
        EXPECT_TRUE(sameBits(&rendered.rawOut, &skipped.rawOut, sizeof rendered.rawOut));
        EXPECT_TRUE(sameBits(&rendered.filteredOut, &skipped.filteredOut, sizeof rendered.filteredOut));

        // Running, the filters read the subnormal remainders of a decay as zero and leave +0
        // behind, whatever sign they had; switched off, they keep them frozen.
        if (filtersOn)
        {
            for (const auto& state : skipped.ladder)
                for (const double s : {state.s1, state.s2, state.s3, state.s4})
                    EXPECT_TRUE(sameBits(&s, &kPositiveZero, sizeof s)) << s;
            for (const auto& section : skipped.outputFilters)
                for (const double z : {section.z1, section.z2})
                    EXPECT_TRUE(sameBits(&z, &kPositiveZero, sizeof z)) << z;
        }
    }
}

TEST(EngineRest, OnlyAnEngineThatWouldRenderSilenceIsAtRest)
{
    SoundEngine engine;
    engine.prepareEngine(kRate);
    EXPECT_TRUE(engine.isAtRest());

    auto changed = [&](auto change)
    {
        SoundEngine copy = engine;
        change(copy);
        return copy.isAtRest();
    };
    EXPECT_FALSE(changed([](SoundEngine& e) { e.voices[5].active = true; }));
    EXPECT_FALSE(changed([](SoundEngine& e) { e.rawOut[7] = 1e-3f; }));
    EXPECT_FALSE(changed([](SoundEngine& e) { e.rawOut[3] = -0.0f; })); // a direct output would carry -0
    EXPECT_FALSE(changed([](SoundEngine& e) { e.ladder[1].s3 = 1e-300; }));
    EXPECT_FALSE(changed([](SoundEngine& e) { e.outputFilters[3].z2 = -1e-12; }));
    // Switched off, the frozen filter states are not heard.
    EXPECT_TRUE(changed(
        [](SoundEngine& e)
        {
            e.filtersOn = false;
            e.ladder[1].s3 = 0.5;
        }));

    // A subnormal state counts as rest only where the processor reads it as zero.
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_FALSE(changed([&](SoundEngine& e) { e.ladder[0].s2 = tiny; }));
    const juce::ScopedNoDenormals noDenormals;
    EXPECT_TRUE(changed([&](SoundEngine& e) { e.ladder[0].s2 = tiny; }));
}

namespace
{
// Two instruments driven identically. The second keeps a capture armed on a silent input, which
// changes nothing it outputs but keeps it from ever taking the idle shortcut. What the shortcut
// leaves behind must be what rendering leaves: the same outputs bit for bit, the same voices,
// meter and step, and inside the engine (its memory clock's phase, the filter states, the master
// ramp, the step clock's position) whatever sounds the same when both are played on, as every
// later stretch of the test and its last one play them.
struct IdleAndRendered
{
    InstrumentRig idle, rendered;

    IdleAndRendered()
    {
        for (auto* rig : {&idle, &rendered})
        {
            rig->enableDirectOutputs({1, 3, 8});
            rig->prepare(kRate);
        }
        rendered.instrument().capture().beginCapture(20, false);
    }

    template <typename Change>
    void both(Change&& change)
    {
        change(idle);
        change(rendered);
    }

    void render(int n)
    {
        idle.render(n);
        rendered.render(n);
    }

    void expectSame(const char* where)
    {
        SCOPED_TRACE(where);
        const auto& a = idle.instrument();
        const auto& b = rendered.instrument();
        // The reference only renders every sample while its capture stays armed.
        ASSERT_EQ(static_cast<int>(b.capture().captureState()), static_cast<int>(CaptureState::Armed));
        ASSERT_EQ(idle.buffer.getNumSamples(), rendered.buffer.getNumSamples());
        for (int ch = 0; ch < idle.buffer.getNumChannels(); ++ch)
            ASSERT_TRUE(sameBits(idle.buffer.getReadPointer(ch), rendered.buffer.getReadPointer(ch),
                                 sizeof(float) * static_cast<size_t>(idle.buffer.getNumSamples())))
                << "channel " << ch;
        const auto voicesA = a.audio().copyVoices();
        const auto voicesB = b.audio().copyVoices();
        for (size_t v = 0; v < 8; ++v)
        {
            EXPECT_EQ(voicesA[v].active, voicesB[v].active) << v;
            EXPECT_EQ(voicesA[v].pad, voicesB[v].pad) << v;
            EXPECT_EQ(voicesA[v].time, voicesB[v].time) << v;
            EXPECT_EQ(voicesA[v].position, voicesB[v].position) << v;
        }
        EXPECT_EQ(a.audio().mixPeak(), b.audio().mixPeak());
        EXPECT_EQ(a.sequences().currentStep(), b.sequences().currentStep());
        EXPECT_EQ(a.audio().soundAtRest(), b.audio().soundAtRest());
    }

    // Whether the idle instrument's sound is at rest, so that its callback takes the shortcut.
    bool atRest() const { return idle.instrument().audio().soundAtRest(); }

    // Renders until the idle instrument's engine has come to rest.
    void settle()
    {
        for (int block = 0; block < 1000 && !atRest(); ++block)
        {
            render(960);
            expectSame("settling");
        }
        ASSERT_TRUE(atRest());
    }
};
} // namespace

TEST(EngineRest, IdleBlocksAreBitIdenticalToRenderingThem)
{
    // The demo kit, played and then left alone, with the filters on; blocks of many lengths.
    IdleAndRendered rigs;
    rigs.both([](InstrumentRig& r) { r.set("resonance", 0.9f); });
    rigs.both(
        [](InstrumentRig& r)
        {
            r.noteOn(36, 127, 3);
            r.noteOn(38, 90, 3);
        });
    rigs.render(512);
    rigs.expectSame("playing");
    rigs.settle();

    // Nothing happens; then the master moves, so its ramp runs through idle samples.
    for (const int n : {1, 7, 64, 333, 512})
    {
        rigs.render(n);
        rigs.expectSame("idle");
    }
    rigs.both([](InstrumentRig& r) { r.set("master", 3.0f); });
    for (const int n : {100, 700, 1000})
    {
        rigs.render(n);
        rigs.expectSame("idle with the master ramp");
    }

    // A note in the middle of an idle block starts its voice at its sample; a note on an empty
    // pad and a controller do not wake anything.
    rigs.both(
        [](InstrumentRig& r)
        {
            r.noteOn(60, 100, 5);
            r.controller(120, 9);
            r.noteOn(37, 100, 37);
        });
    rigs.render(256);
    rigs.expectSame("woken by MIDI");
    rigs.settle();

    // A pad posted by the editor plays at the first sample of an idle block.
    rigs.both([](InstrumentRig& r) { r.instrument().audio().queuePadHit(2, 0.7f); });
    rigs.render(128);
    rigs.expectSame("woken by the pad queue");
    rigs.settle();

    // The clock running through silent steps and then playing one: the idle shortcut follows
    // it sample by sample and wakes at the step.
    rigs.both(
        [](InstrumentRig& r)
        {
            r.instrument().sequences().clearSegment(0);
            r.instrument().sequences().toggleStep(0, 1, 1);
            r.instrument().sequences().setRunRequested(true);
        });
    for (int block = 0; block < 40; ++block)
    {
        rigs.render(397);
        rigs.expectSame("running clock");
    }
    rigs.both([](InstrumentRig& r) { r.instrument().sequences().setRunRequested(false); });
    rigs.render(64);
    rigs.expectSame("stopped clock");
    rigs.settle();

    // Whatever the idle blocks left inside the engines sounds the same once they play again: a
    // hit on every output at its own sample, the resonant filters and a moving master.
    rigs.both(
        [](InstrumentRig& r)
        {
            r.set("master", -2.0f);
            for (int slot = 0; slot < 8; ++slot)
                r.noteOn(36 + slot, 127, 11 * slot);
        });
    for (const int n : {100, 1, 960, 2000})
    {
        rigs.render(n);
        rigs.expectSame("played again");
    }
}
} // namespace ostravel
