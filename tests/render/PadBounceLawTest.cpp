/*
 * Builds one kit with twelve differently set pads, then checks that bouncing a pad and rendering a
 * MIDI file of its single note give identical WAV bytes. A shared case table drives both the kit
 * writer and the comparison loop, so what is set on a pad and what is expected of it cannot drift
 * apart. For each sample rate and case, one renderer run makes the MIDI render and its own bounce,
 * and a second instrument holding the same saved kit makes the panel's bounce. A last test covers
 * a pad without a sample, where no file may appear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "RenderRig.h"
#include "engine/PadName.h"
#include "processor/OfflineInstrument.h"
#include "processor/OfflinePlay.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"
#include "support/AudioFileFixtures.h"
#include "support/StateTestKit.h"

namespace ostravel
{
using RenderRig::bytesOf;

namespace
{
using Member = ParameterIds::PadMember;

// One pad of the law's kit: what is set on it, each case on a pad of its own.
struct BounceCase
{
    const char* what;
    // Zero-based, and unique within the table: the cases share one kit, so a repeated slot would
    // mix two cases' settings on one pad.
    int slot;
    // Parameters absent from this list keep the values the instrument starts with.
    std::vector<std::pair<Member, float>> settings;
};

// Slot 0 has to come first and stay without settings, because the comparison loop takes its render
// as the reference that the other pads must differ from.
const std::vector<BounceCase>& bounceCases()
{
    static const std::vector<BounceCase> cases{
        {"as it comes", 0, {}},
        {"play region", 1, {{Member::start, 0.2f}, {Member::end, 0.7f}}},
        {"loop", 2, {{Member::loop, 0.3f}, {Member::decay, 0.4f}}},
        {"reverse", 3, {{Member::reverse, 1.0f}}},
        {"reverse play region", 4, {{Member::reverse, 1.0f}, {Member::start, 0.1f}, {Member::end, 0.5f}}},
        {"tuned up", 5, {{Member::tune, 5.5f}}},
        {"tuned down", 6, {{Member::tune, -7.0f}}},
        {"short decay", 7, {{Member::decay, 0.05f}}},
        {"output 1, its dynamic filter", 8, {{Member::out, 1.0f}, {Member::level, 0.5f}}},
        {"output 2, its dynamic filter", 9, {{Member::out, 2.0f}, {Member::tune, 2.0f}}},
        {"output 4, its fixed low-pass", 10, {{Member::out, 4.0f}}},
        {"output 8, unfiltered", 11, {{Member::out, 8.0f}, {Member::level, 0.3f}}},
    };
    return cases;
}

// A decaying, bright 12-bit hit, different for each pad.
std::vector<int16_t> hitFor(int slot)
{
    std::vector<int16_t> samples(5000);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Falls to about 0.37 at sample 1500 and to about 0.04 at the end of the 5000 samples.
        const double envelope = std::exp(-static_cast<double>(i) / 1500.0);
        // The low partial steps 0.05 radians a sample on slot 0 and 0.16 on slot 11, which sets
        // the pads apart; the bright one is common to them.
        const double wave = std::sin(static_cast<double>(i) * (0.05 + 0.01 * slot)) +
                            0.3 * std::sin(static_cast<double>(i) * 1.3);
        // The two partials sum to at most 1.3, so the peak stays within 1950, inside the signed
        // 12-bit range of -2048 to 2047.
        samples[i] = static_cast<int16_t>(std::lround(1500.0 * envelope * wave));
    }
    return samples;
}

// The kit of every case, with a master level and filter settings away from their defaults.
void writeLawKit(const juce::File& target)
{
    OfflineInstrument processor;
    for (const auto& bounce : bounceCases())
    {
        StateTestKit::placeSample(processor, bounce.slot, hitFor(bounce.slot),
                                  "Hit " + juce::String(bounce.slot), bounce.slot % 4);
        for (const auto& [member, value] : bounce.settings)
            processor.instrument().parameters().setWithGesture(padParameterId(bounce.slot, member), value);
    }
    // These four reach the renderer and the panel's instrument only through the saved kit, so a
    // side that fell back to defaults would show up as differing bytes.
    processor.instrument().parameters().setWithGesture(ParameterIds::master, -3.5f);
    processor.instrument().parameters().setWithGesture(ParameterIds::cutoff, 2500.0f);
    processor.instrument().parameters().setWithGesture(ParameterIds::resonance, 0.6f);
    processor.instrument().parameters().setWithGesture(ParameterIds::fdecay, 0.4f);
    // A failed ASSERT leaves only this helper, not the calling test; there, opening the kit is
    // asserted in turn.
    ASSERT_TRUE(processor.instrument().files().saveKit(target).succeeded());
}

// A MIDI file of one note at its start.
void writeOneNote(const juce::File& target, int note)
{
    juce::MidiMessageSequence notes;
    // The cast picks the integer velocity overload of noteOn over the one taking a float.
    notes.addEvent(juce::MidiMessage::noteOn(10, note, static_cast<juce::uint8>(127)), 0);
    // With no tempo event the MIDI default of 120 BPM holds, so 120 of 480 ticks is a quarter of a
    // beat, or 0.125 s.
    notes.addEvent(juce::MidiMessage::noteOff(10, note), 120);
    notes.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    file.addTrack(notes);
    // FileOutputStream appends to an existing file, and the test reuses one name for each case, so
    // the old file has to go first.
    target.deleteFile();
    juce::FileOutputStream out(target);
    ASSERT_TRUE(out.openedOk() && file.writeTo(out, 1));
}

} // namespace

// The law: one pad's bounce (dragged out of the panel or asked of the renderer) is byte for byte
// the renderer's MIDI render of one note 36 + SLOT at velocity 127 with the same kit and rate.
TEST(PadBounceLaw, ABounceIsTheMidiRenderOfOneFullVelocityNote)
{
    AudioFileFixtures::ScratchFolder scratch;
    writeLawKit(scratch.file("law.qrnkit"));
    // Opened once and kept for all rates and cases, so a bounce that left state behind in the
    // instrument could alter a later one and break the match.
    OfflineInstrument panelSide;
    ASSERT_TRUE(panelSide.instrument().files().openKit(scratch.file("law.qrnkit")).succeeded());

    for (const int rate : {44100, 48000, 96000})
    {
        // Renewed for each rate, since renders at different rates would differ even with the same
        // settings.
        juce::MemoryBlock asItComes;
        for (const auto& bounce : bounceCases())
        {
            SCOPED_TRACE(juce::String(bounce.what) + " at " + juce::String(rate) + " Hz");
            writeOneNote(scratch.file("one.mid"), 36 + bounce.slot);
            // Both files come from a single run: -o names the MIDI render, while --bounce-pad
            // takes a slot and a file of its own.
            const auto run = RenderRig::runTool({"--kit", "law.qrnkit", "--rate", juce::String(rate),
                                                 "--midi", "one.mid", "-o", "midi.wav", "--bounce-pad",
                                                 juce::String(bounce.slot), "bounce.wav"},
                                                scratch.folder);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(run.out.startsWith("Bounced " + padName(bounce.slot) + " Hit ")) << run.out;

            const auto midiRender = bytesOf(scratch.file("midi.wav"));
            EXPECT_EQ(bytesOf(scratch.file("bounce.wav")), midiRender) << "the renderer's bounce";

            // The command the panel's drag calls, on an instrument of its own.
            const auto outcome =
                panelSide.instrument().exports().bouncePad(bounce.slot, scratch.file("panel.wav"), rate);
            ASSERT_TRUE(outcome.written()) << outcome.message();
            EXPECT_EQ(bytesOf(scratch.file("panel.wav")), midiRender) << "the panel's bounce";

            const auto audio = AudioFileFixtures::read(scratch.file("panel.wav"));
            ASSERT_EQ(audio.audio.getNumChannels(), 2);
            EXPECT_EQ(audio.bitsPerSample, 24u);
            EXPECT_EQ(audio.sampleRate, static_cast<double>(rate));
            // Two silent files would also match byte for byte, so the bounce has to be audible as
            // well.
            EXPECT_GT(audio.audio.getMagnitude(0, audio.audio.getNumSamples()), 0.01f);
            // The extra 0.01 s leaves room past the tail limit, 480 frames at 48000 Hz.
            EXPECT_LE(audio.audio.getNumSamples(),
                      static_cast<int>(rate * (RenderTiming::tailLimitSeconds + 0.01)));
            // Exact equality of doubles works here only if the outcome's length comes from the
            // frames written divided by the rate.
            EXPECT_EQ(outcome.seconds, audio.audio.getNumSamples() / static_cast<double>(rate));

            // Every setting of the table is heard.
            if (bounce.slot == 0)
                asItComes = midiRender;
            else
                EXPECT_NE(midiRender, asItComes) << "the pad's settings made no difference";
        }
    }
}

// The refusal has to be reported through the outcome's kind and message, with neither a file nor
// an undo step left behind.
TEST(PadBounceLaw, AnEmptyPadWritesNothingAndSaysSo)
{
    AudioFileFixtures::ScratchFolder scratch;
    OfflineInstrument processor;
    // A fresh instrument with nothing placed on it; slot 20 is the pad that the message calls C5.
    const auto outcome = processor.instrument().exports().bouncePad(20, scratch.file("empty.wav"), 48000.0);
    EXPECT_EQ(outcome.kind, PadBounceOutcome::Kind::emptyPad);
    EXPECT_EQ(outcome.message(), "C5 holds no sample: nothing to bounce.");
    EXPECT_FALSE(scratch.file("empty.wav").exists());
    EXPECT_EQ(processor.instrument().edits().undoableEdits(), 0u) << "a bounce is no edit";
}
} // namespace ostravel
