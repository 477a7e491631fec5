/*
 * Opens drum kits written for other programs onto the instrument's pads and checks the sounds,
 * parameters, edit history and voices that result. The first test compares the instrument with
 * what the reader returns when called directly, so it checks the transfer to the pads, then walks
 * one kit through undo, redo, saving and reopening. The second feeds in files that must be refused
 * and expects state and history to stay put. The third plays two notes to show that a shared
 * output lets one hit silence another. Two of the tests need installed Hydrogen kits; the refusal
 * test writes its own files.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MidiNoteMap.h"
#include "kits/ForeignKitLoad.h"
#include "processor/parameters/ParameterLayout.h"
#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

using namespace ostravel;
using StateTestKit::stateOf;

namespace
{
const juce::File drumkits{"/usr/share/hydrogen/data/drumkits"};

float padValue(Instrument& instrument, int slot, ParameterIds::PadMember member)
{
    return instrument.parameters().value(padParameterId(slot, member));
}

// `value` as the pad's parameter holds it: on the parameter's own steps.
float settled(int slot, ParameterIds::PadMember member, float value)
{
    // The way to 0..1 and back applies the parameter's own rounding, so callers can compare floats
    // exactly even when a kit's value falls between two steps.
    for (const auto& parameter : createParameters())
        if (parameter->paramID == padParameterId(slot, member))
            return parameter->convertFrom0to1(parameter->convertTo0to1(value));
    // Marks the test as failed without leaving the function, which still has to return a float.
    ADD_FAILURE() << "no parameter " << padParameterId(slot, member);
    return value;
}
} // namespace

// A Debian kit opened onto the pads: every pad exactly what the reader fitted for it, its
// parameters as the kit gives them, the segments, chain and tempo untouched; one edit that undo
// takes back to the same saved bytes; saved as a kit file, it reopens as itself.
TEST(ForeignKitOpening, AHydrogenKitReplacesEveryPadAsOneEdit)
{
    const auto kit = drumkits.getChildFile("GMRockKit");
    ASSERT_TRUE(kit.isDirectory()) << "hydrogen-drumkits is installed by scripts/install-packages.sh";
    InstrumentRig rig;
    rig.prepare();
    // These edits move segment 3, the chain, the tempo and one decay before the kit is opened, so
    // that a reset by the opening would show up below.
    rig.instrument().sequences().toggleStep(3, 0, 5);
    rig.instrument().sequences().parseSongChain("3, 0");
    rig.set("tempo", 101.0f);
    rig.set("p4_decay", 0.5f);
    std::vector<float> decays;
    for (int slot = 0; slot < kSlotCount; ++slot)
        decays.push_back(padValue(rig.instrument(), slot, ParameterIds::PadMember::decay));
    // Taken after the edits above: undo has to return to this state, not to that of a fresh
    // instrument.
    const auto before = stateOf(rig.instrument());

    const auto report = rig.instrument().kit().openForeignKit(kit);
    ASSERT_TRUE(report.opened()) << report.message();
    EXPECT_TRUE(report.message().startsWith("Opened GMRockKit (Hydrogen): ")) << report.message();

    // The direct call needs the speed and input gain the instrument has now, or its fitted sounds
    // could differ from those on the pads. "input" is in decibels, the conversion takes a linear
    // factor: 0 dB becomes 1.0.
    ImportConversion conversion;
    conversion.speed = static_cast<double>(rig.instrument().parameters().value("speed"));
    conversion.gain =
        static_cast<double>(juce::Decibels::decibelsToGain(rig.instrument().parameters().value("input")));
    const auto expected = openForeignKit(kit, conversion);
    using Member = ParameterIds::PadMember;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        EXPECT_EQ(rig.instrument().kit().copySlot(slot), expected.slots[index]) << "slot " << slot;
        const auto& pad = expected.pads[index];
        EXPECT_EQ(padValue(rig.instrument(), slot, Member::level), settled(slot, Member::level, pad.level))
            << slot;
        EXPECT_EQ(padValue(rig.instrument(), slot, Member::tune), settled(slot, Member::tune, pad.tune))
            << slot;
        // The reader counts outputs from 0, the parameter from 1: output 2 is held as 3.0.
        EXPECT_EQ(padValue(rig.instrument(), slot, Member::out), static_cast<float>(pad.output + 1)) << slot;
        EXPECT_EQ(padValue(rig.instrument(), slot, Member::decay), decays[index]) << "the user's decay stays";
        // Start 0 and end 1 span the whole of the new sample.
        EXPECT_EQ(padValue(rig.instrument(), slot, Member::start), 0.0f) << slot;
        EXPECT_EQ(padValue(rig.instrument(), slot, Member::end), 1.0f) << slot;
    }
    // Fixed names check the pad order independently of the reader, which supplied every expected
    // value above.
    EXPECT_EQ(rig.instrument().kit().copySlot(0).name, "Kick");
    EXPECT_EQ(rig.instrument().kit().copySlot(1).name, "Snare");
    EXPECT_EQ(rig.instrument().kit().copySlot(2).name, "Hat Closed");
    EXPECT_NE(rig.instrument().sequences().copySegment(3).cell(0, 5), 0);
    EXPECT_EQ(rig.instrument().sequences().copySongChain(), (std::vector<int>{3, 0}));
    EXPECT_EQ(rig.instrument().parameters().value("tempo"), 101.0f);

    const auto opened = stateOf(rig.instrument());
    // A single undo must reach the earlier state, which proves that slots and parameters changed
    // as one edit.
    EXPECT_EQ(rig.instrument().edits().undoEdit().message(), "Undone: open kit GMRockKit.");
    EXPECT_EQ(stateOf(rig.instrument()), before);
    EXPECT_EQ(rig.instrument().edits().redoEdit().message(), "Redone: open kit GMRockKit.");
    EXPECT_EQ(stateOf(rig.instrument()), opened);

    AudioFileFixtures::ScratchFolder scratch;
    const auto saved = scratch.file("rock.qrnkit");
    ASSERT_TRUE(rig.instrument().files().saveKit(saved).succeeded());
    // A second instrument starts without the opened kit, so a matching state can only have come
    // from the saved file.
    StandaloneInstrument reopened;
    ASSERT_TRUE(reopened->files().openKit(saved).succeeded());
    EXPECT_EQ(stateOf(*reopened), opened);
}

// A kit that is refused changes nothing: not the pads, not the history.
TEST(ForeignKitOpening, ARefusedKitChangesNothing)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto damaged = scratch.file("damaged.sfz");
    // The second region header lacks its closing bracket.
    ASSERT_TRUE(damaged.replaceWithText("<region> sample=kick.wav key=36\n<region sample=snare.wav\n"));
    const auto missing = scratch.file("missing.sfz");
    // Well formed, but it names a sample that this test never writes.
    ASSERT_TRUE(missing.replaceWithText("<region> sample=nowhere.wav key=36\n"));

    InstrumentRig rig;
    rig.prepare();
    // Taken once, outside the loop, so each refusal is measured against the same untouched state.
    const auto before = stateOf(rig.instrument());
    const auto edits = rig.instrument().edits().undoableEdits();
    for (const auto& file : {damaged, missing, scratch.file("no such kit.sfz")})
    {
        const auto report = rig.instrument().kit().openForeignKit(file);
        EXPECT_FALSE(report.opened()) << file.getFileName();
        EXPECT_TRUE(report.message().startsWith("Cannot open ")) << report.message();
        EXPECT_EQ(stateOf(rig.instrument()), before) << file.getFileName();
        EXPECT_EQ(rig.instrument().edits().undoableEdits(), edits);
    }
}

// Instruments of one mute group share an output, so a closed hi-hat cuts the open one ringing.
TEST(ForeignKitOpening, AMuteGroupSharesOneOutputSoOneHitCutsTheOther)
{
    const auto kit = drumkits.getChildFile("VariBreaks");
    ASSERT_TRUE(kit.isDirectory());
    InstrumentRig rig;
    rig.prepare();
    ASSERT_TRUE(rig.instrument().kit().openForeignKit(kit).opened());

    // Hat 1 closed, pedal and open are the kit's mute group 0.
    const auto slotNamed = [&](const char* name)
    {
        // Gives the first slot with that name, or -1 when there is none.
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (rig.instrument().kit().copySlot(slot).name == name)
                return slot;
        return -1;
    };
    const int closed = slotNamed("VariBreaks Hat 1 Cl");
    const int pedal = slotNamed("VariBreaks Hat 1 Pd");
    const int open = slotNamed("VariBreaks Hat 1 Op");
    // The smallest of the three is negative if any name was not found; stopping here keeps -1 from
    // being used as a slot or note offset.
    ASSERT_GE(std::min({closed, pedal, open}), 0);
    using Member = ParameterIds::PadMember;
    const float output = padValue(rig.instrument(), closed, Member::out);
    EXPECT_EQ(padValue(rig.instrument(), pedal, Member::out), output);
    EXPECT_EQ(padValue(rig.instrument(), open, Member::out), output);

    rig.noteOn(kFirstPadNote + open, 127, 0);
    rig.render(480);
    // Emptied so that the second block carries the closed hat's note alone.
    rig.midi.clear();
    rig.noteOn(kFirstPadNote + closed, 127, 0);
    rig.render(480);
    for (const auto& voice : rig.instrument().audio().copyVoices())
        EXPECT_FALSE(voice.active && voice.pad == open) << "the open hat still rings";
    const auto voices = rig.instrument().audio().copyVoices();
    // Voices are indexed by output from 0 while the parameter counts from 1, so output 3 is
    // voices[2]. Finding the closed hat active there shows that it took over the open hat's voice,
    // not merely that the open hat fell silent.
    const auto& shared = voices[static_cast<size_t>(output) - 1];
    EXPECT_TRUE(shared.active);
    EXPECT_EQ(shared.pad, closed);
}
