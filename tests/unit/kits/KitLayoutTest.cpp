// Kits from other instruments laid out by what their sounds are: every Debian Hydrogen kit and a
// hand-written SFZ kit, each printed as its table of roles (pad, name, role, output) and held to
// the rules a drummer's ear sets for the outputs, which cut the pads they share.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include "engine/PadName.h"
#include "kits/ForeignKitLoad.h"
#include "kits/KitLayout.h"
#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"
#include "support/KitFixtures.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
namespace fixtures = AudioFileFixtures;

// A kit as a drum machine's owner writes one by hand: General MIDI keys, most regions labelled,
// two named only by their files and one by its key alone, hats in one choke group.
constexpr const char* kHandWrittenSfz = "<control> default_path=samples/\n"
                                        "<region> sample=kick.wav key=36 region_label=Kick\n"
                                        "<region> sample=stick.wav key=37 region_label=Side Stick\n"
                                        "<region> sample=snare.wav key=38 region_label=Snare\n"
                                        "<region> sample=x39.wav key=39\n"
                                        "<region> sample=tom_lo.wav key=41\n"
                                        "<group> group=1 off_by=1\n"
                                        "<region> sample=hhc.wav key=42 region_label=HH Closed\n"
                                        "<region> sample=hhp.wav key=44 region_label=HH Pedal\n"
                                        "<region> sample=hho.wav key=46 region_label=HH Open\n"
                                        "<group>\n"
                                        "<region> sample=tom_mid.wav key=45\n"
                                        "<region> sample=crash.wav key=49 region_label=Crash 16\n"
                                        "<region> sample=ride.wav key=51 region_label=Ride\n"
                                        "<region> sample=bell.wav key=56 region_label=Bell\n"
                                        "<region> sample=tamb.wav key=54 region_label=Tambourine\n";

juce::File writeHandWrittenSfz(const fixtures::ScratchFolder& scratch)
{
    scratch.file("sfz/samples").createDirectory();
    int k = 0;
    for (const auto* name : {"kick", "stick", "snare", "x39", "tom_lo", "hhc", "hhp", "hho", "tom_mid",
                             "crash", "ride", "bell", "tamb"})
    {
        const double frequency = 100.0 + 70.0 * k++;
        const auto audio = fixtures::makeAudio(
            1, 4000, [&](int, int i) { return fixtures::sine(i, frequency, 44100.0, 0.5f); });
        fixtures::write(scratch, fixtures::Kind::wav16, juce::String("sfz/samples/") + name + ".wav", 44100.0,
                        audio);
    }
    const auto file = scratch.file("sfz/Hand Kit.sfz");
    file.replaceWithText(kHandWrittenSfz);
    return file;
}

// One kit as it went onto the pads.
struct LaidOut
{
    juce::String kit;
    ForeignKit read;       // the kit with its roles, in pad order
    ForeignKitLoad load;   // what the instrument installs
    int kitMuteGroups = 0; // distinct mute groups the kit gives its hats
};

LaidOut layOut(const juce::File& file)
{
    LaidOut laid;
    laid.kit = file.getFileName();
    auto read = readForeignKit(file);
    read.report.layout = layOutByRole(read.kit);
    laid.read = read.kit;
    laid.load = fitForeignKit(read, {});
    std::set<int> groups;
    for (const auto& pad : laid.read.pads)
        if (pad.has_value() && familyOf(pad->role) == DrumFamily::hat && pad->chokeGroup >= 0)
            groups.insert(pad->chokeGroup);
    laid.kitMuteGroups = static_cast<int>(groups.size());
    return laid;
}

// The rules every laid-out kit keeps, each broken pair of pads counted as one clash.
juce::StringArray clashesOf(const LaidOut& laid)
{
    juce::StringArray clashes;
    const auto family = [&](int slot) { return familyOf(laid.read.pads[static_cast<size_t>(slot)]->role); };
    const auto output = [&](int slot) { return laid.load.pads[static_cast<size_t>(slot)].output; };
    const auto filled = [&](int slot) { return !laid.load.slots[static_cast<size_t>(slot)].isEmpty(); };
    const auto apart = [](DrumFamily a, DrumFamily b)
    {
        const auto either = [&](DrumFamily x, DrumFamily y)
        { return (a == x && b == y) || (a == y && b == x); };
        return either(DrumFamily::kick, DrumFamily::snare) || either(DrumFamily::kick, DrumFamily::hat) ||
               either(DrumFamily::kick, DrumFamily::cymbal) || either(DrumFamily::snare, DrumFamily::hat) ||
               either(DrumFamily::snare, DrumFamily::cymbal) || either(DrumFamily::hat, DrumFamily::cymbal);
    };
    std::set<int> hatOutputs;
    for (int a = 0; a < kSlotCount; ++a)
    {
        if (!filled(a))
            continue;
        if ((family(a) == DrumFamily::hat || family(a) == DrumFamily::cymbal) && output(a) < 2)
            clashes.add(padName(a) + " behind the sweeping filter");
        if (family(a) == DrumFamily::hat)
            hatOutputs.insert(output(a));
        for (int b = a + 1; b < kSlotCount; ++b)
        {
            if (!filled(b))
                continue;
            if (output(a) == output(b) && apart(family(a), family(b)))
                clashes.add(padName(a) + " with " + padName(b));
            const int groupA = laid.read.pads[static_cast<size_t>(a)]->chokeGroup;
            if (groupA >= 0 && groupA == laid.read.pads[static_cast<size_t>(b)]->chokeGroup &&
                output(a) != output(b))
                clashes.add(padName(a) + " apart from its mute group's " + padName(b));
        }
    }
    if (static_cast<int>(hatOutputs.size()) > std::max(1, laid.kitMuteGroups))
        clashes.add("hats on " + juce::String(static_cast<int>(hatOutputs.size())) + " outputs");
    return clashes;
}

std::vector<juce::File> everyKit(const fixtures::ScratchFolder& scratch)
{
    auto kits = KitFixtures::debianKits();
    kits.push_back(writeHandWrittenSfz(scratch));
    return kits;
}
} // namespace

// Names as kits write them, their General MIDI notes, and what the two say together.
TEST(DrumRoles, ComeFromTheNameAndElseTheNote)
{
    struct Row
    {
        const char* name;
        std::optional<DrumRole> role;
    };
    const Row names[] = {
        {"Kick Long", DrumRole::kick},
        {"BD", DrumRole::kick},
        {"BassDrum", DrumRole::kick},
        {"c3 - bass drum 1", DrumRole::kick},
        {"Kick (Tama Superstar 22\")", DrumRole::kick},
        {"Djembe1 Bass", DrumRole::percussion}, // a bass tone, not a bass drum
        {"Abduct", std::nullopt},               // "bd" inside a word
        {"SD", DrumRole::snare},
        {"Snare1", DrumRole::snare},
        {"Snare Rimshot", DrumRole::snare},
        {"HH Closed", DrumRole::closedHat},
        {"Closed HH 3", DrumRole::closedHat},
        {"VariBreaks Hat 1 Cl", DrumRole::closedHat},
        {"f#3 - hi-hat closed", DrumRole::closedHat},
        {"Hi-Hat Pedal (Paiste Alpha Metal edge 14\")", DrumRole::pedalHat},
        {"VariBreaks Hat 1 Pd", DrumRole::pedalHat},
        {"Hi Hat Opened", DrumRole::openHat},
        {"Side OHH", DrumRole::openHat},
        {"Hat Op Dirty", DrumRole::openHat},
        {"Sabian Hat Semi-Open", DrumRole::hat},
        {"Hi-Hat Semiopen (Paiste)", DrumRole::hat},
        {"Hat Ring 1", DrumRole::hat},
        {"ride-crash20inch", DrumRole::ride},
        {"Crash/Ride Bell", DrumRole::crash},
        {"crash16inch", DrumRole::crash},
        {"Zildjian Splash Choke", DrumRole::splash},
        {"China (Paiste Alpha 18\")", DrumRole::china},
        {"d#4 - cymbal 1", DrumRole::cymbal},
        {"Floor Tom", DrumRole::lowTom},
        {"Pearl Tom Floor", DrumRole::lowTom},
        {"c4 - middle tom", DrumRole::midTom},
        {"Tom Hi", DrumRole::highTom},
        {"tomhi2", DrumRole::highTom},
        {"Tom 2", DrumRole::tom},
        {"Hand Clap", DrumRole::clap},
        {"Finger Snaps", DrumRole::clap},
        {"Pearl Side Stick", DrumRole::rim},
        {"Rim Click (Pearl Free Floating Maple 14x3.5)", DrumRole::rim},
        {"c#3 - stick", DrumRole::rim},
        {"Shaker", DrumRole::shaker},
        {"Maraca", DrumRole::shaker},
        {"Cowbell", DrumRole::cowbell},
        {"Conga 2", DrumRole::conga},
        {"Tambourine Pedal (Pearl PTM-10GH)", DrumRole::percussion},
        {"Woodblock Lo", DrumRole::percussion},
        {"Cajon Thump", DrumRole::kick},
        {"Cajon Slap", DrumRole::snare},
        {"Zap 1", std::nullopt},
        {"Bell", std::nullopt},
        {"24", std::nullopt},
    };
    for (const auto& row : names)
        EXPECT_EQ(roleFromName(row.name), row.role) << row.name;

    const std::pair<int, std::optional<DrumRole>> notes[] = {
        {34, std::nullopt},         {35, DrumRole::kick},      {36, DrumRole::kick},
        {37, DrumRole::rim},        {38, DrumRole::snare},     {39, DrumRole::clap},
        {41, DrumRole::lowTom},     {42, DrumRole::closedHat}, {44, DrumRole::pedalHat},
        {46, DrumRole::openHat},    {47, DrumRole::midTom},    {50, DrumRole::highTom},
        {49, DrumRole::crash},      {51, DrumRole::ride},      {53, DrumRole::ride},
        {52, DrumRole::china},      {55, DrumRole::splash},    {56, DrumRole::cowbell},
        {63, DrumRole::conga},      {70, DrumRole::shaker},    {75, DrumRole::percussion},
        {81, DrumRole::percussion}, {82, std::nullopt},        {-1, std::nullopt},
    };
    for (const auto& [note, role] : notes)
        EXPECT_EQ(roleFromGeneralMidiNote(note), role) << note;
}

// The kit's roles as the layout takes them: a note counts only where it is the sound's own, a
// sound muted with hats is a hat.
TEST(DrumRoles, OfAKitTakeNotesOnlyWhereTheyAreTheSoundsOwn)
{
    const auto pad = [](const char* name, int note, int group)
    {
        ForeignPad made;
        made.name = name;
        made.note = note;
        made.chokeGroup = group;
        return made;
    };
    ForeignKit kit;
    kit.pads[0] = pad("Bell", 53, -1);  // the ride's bell by its note
    kit.pads[1] = pad("Thing", 60, -1); // 60 and 60: the kit says nothing by its notes
    kit.pads[2] = pad("Other", 60, -1);
    kit.pads[3] = pad("Hat 1", -1, 4);
    kit.pads[4] = pad("Choke", -1, 4); // muted with a hat
    kit.pads[5] = pad("Choke", -1, -1);
    layOutByRole(kit);
    std::map<juce::String, DrumRole> roles;
    for (const auto& laid : kit.pads)
        if (laid.has_value())
            roles[laid->name + juce::String(laid->chokeGroup)] = laid->role;
    EXPECT_EQ(roles["Bell-1"], DrumRole::ride);
    EXPECT_EQ(roles["Thing-1"], DrumRole::other);
    EXPECT_EQ(roles["Other-1"], DrumRole::other);
    EXPECT_EQ(roles["Choke4"], DrumRole::hat);
    EXPECT_EQ(roles["Choke-1"], DrumRole::other);
}

// Every kit: the table printed, no clash left, bank A by role where the kit has the role, and
// every sound the kit gives on a pad under its own name.
TEST(KitLayout, EveryKitKeepsItsDrumsApartAndBankAByRole)
{
    fixtures::ScratchFolder scratch;
    const auto kits = everyKit(scratch);
    ASSERT_GE(kits.size(), 15u) << "install hydrogen-drumkits (scripts/install-packages.sh)";
    for (const auto& file : kits)
    {
        SCOPED_TRACE(file.getFileName());
        const auto laid = layOut(file);
        ASSERT_TRUE(laid.load.report.opened()) << laid.load.report.message();
        EXPECT_TRUE(laid.load.report.layout.byRole);

        std::cout << "\n"
                  << laid.kit << ": " << laid.load.report.message() << "\npad | name | role | output\n";
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (!laid.load.slots[static_cast<size_t>(slot)].isEmpty())
                std::cout << padName(slot) << " | " << laid.load.slots[static_cast<size_t>(slot)].name
                          << " | " << describeDrumRole(laid.read.pads[static_cast<size_t>(slot)]->role)
                          << " | " << laid.load.pads[static_cast<size_t>(slot)].output + 1 << "\n";
        const auto clashes = clashesOf(laid);
        std::cout << "clashes left: "
                  << (clashes.isEmpty() ? juce::String("none") : clashes.joinIntoString("; ")) << "\n";
        EXPECT_TRUE(clashes.isEmpty()) << clashes.joinIntoString("\n");

        // Bank A: the first sound of each role where the kit has one.
        const std::pair<int, DrumRole> bankA[] = {{0, DrumRole::kick},      {1, DrumRole::snare},
                                                  {2, DrumRole::closedHat}, {3, DrumRole::openHat},
                                                  {4, DrumRole::clap},      {6, DrumRole::rim}};
        for (const auto& wanted : bankA)
        {
            const auto slot = wanted.first;
            const auto role = wanted.second;
            const auto has =
                std::any_of(laid.read.pads.begin(), laid.read.pads.end(),
                            [&](const auto& pad) { return pad.has_value() && pad->role == role; });
            if (has)
            {
                EXPECT_EQ(laid.read.pads[static_cast<size_t>(slot)]->role, role) << padName(slot);
            }
        }

        // The kit's sounds, all of them, each under its own name.
        juce::StringArray before;
        juce::StringArray after;
        const auto raw = readForeignKit(file);
        for (const auto& pad : raw.kit.pads)
            if (pad.has_value())
                before.add(pad->name);
        for (const auto& pad : laid.read.pads)
            if (pad.has_value())
                after.add(pad->name);
        before.sort(false);
        after.sort(false);
        EXPECT_EQ(after, before);
    }
}

// A kit whose maker routed every sound itself keeps its keys and outputs.
TEST(KitLayout, AKitThatRoutesEverySoundItselfKeepsItsPads)
{
    fixtures::ScratchFolder scratch;
    const auto sfz = writeHandWrittenSfz(scratch);
    auto text = juce::String(kHandWrittenSfz).replace("<region>", "<region> output=5");
    text = text.replace("key=36", "key=36 output=0");
    sfz.replaceWithText(text);
    auto read = readForeignKit(sfz);
    const auto keys = read.kit;
    EXPECT_FALSE(layOutByRole(read.kit).byRole);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        ASSERT_EQ(read.kit.pads[static_cast<size_t>(slot)].has_value(),
                  keys.pads[static_cast<size_t>(slot)].has_value());
        if (keys.pads[static_cast<size_t>(slot)].has_value())
        {
            EXPECT_EQ(read.kit.pads[static_cast<size_t>(slot)]->name,
                      keys.pads[static_cast<size_t>(slot)]->name);
            EXPECT_EQ(read.kit.pads[static_cast<size_t>(slot)]->output, slot == 0 ? 0 : 5);
        }
    }
    const auto load = openForeignKit(sfz, {});
    EXPECT_EQ(load.report.message(), "Opened Hand Kit (SFZ): 13 pads.");
}

// Opening a kit onto the pads is one edit: undo gives back the document's very bytes, redo the
// laid-out kit's; the status line says where the drums went.
TEST(KitLayout, OpeningIsOneEditThatUndoTakesBack)
{
    fixtures::ScratchFolder scratch;
    const std::pair<juce::File, const char*> kits[] = {
        {KitFixtures::debianKitRoot().getChildFile("TR808EmulationKit"),
         "Opened TR808EmulationKit (Hydrogen): 16 pads; kicks 1, snares 3, toms 5-6, hats 7, cymbal 8."},
        {writeHandWrittenSfz(scratch),
         "Opened Hand Kit (SFZ): 13 pads; kick 1, snare 3, toms 5-6, hats 7, cymbals 8."},
    };
    for (const auto& [file, message] : kits)
    {
        SCOPED_TRACE(file.getFileName());
        InstrumentRig rig;
        rig.prepare();
        const auto before = StateTestKit::stateOf(rig.instrument());
        const auto report = rig.instrument().kit().openForeignKit(file);
        EXPECT_EQ(report.message(), message);
        const auto opened = StateTestKit::stateOf(rig.instrument());
        ASSERT_NE(opened, before);
        ASSERT_TRUE(rig.instrument().edits().undoEdit().applied());
        EXPECT_EQ(StateTestKit::stateOf(rig.instrument()), before);
        ASSERT_TRUE(rig.instrument().edits().redoEdit().applied());
        EXPECT_EQ(StateTestKit::stateOf(rig.instrument()), opened);
    }
}
} // namespace ostravel
