// SFZ kits written by hand, one behaviour of each opcode the reader knows: keys as numbers and
// note names, velocity, round robins, offset and end, volume and tuning, chokes, outputs,
// reverse and loops, paths, labels, inheritance, #define and #include, and the input it must
// refuse.
#include <gtest/gtest.h>

#include "engine/PlayRange.h"
#include "fuzz/InputRegressionSeeds.h"
#include "kits/ForeignKitLoad.h"
#include "kits/SfzDocument.h"
#include "support/AudioFileFixtures.h"
#include "support/KitFixtures.h"

namespace ostravel
{
namespace
{
namespace fixtures = AudioFileFixtures;

// Writes seven short sine files into a scratch folder, then turns SFZ text into a file beside them
// and reads it as a kit. Tests of parsing look at the pads the reader returns, where key N sits on
// slot N - 36. Tests of outputs, imported samples or the status message pass that result on to
// fitForeignKit, which yields what the instrument would install. The audio has to exist before the
// text is read, because a region whose file is missing gives no pad.
class SfzKitTest : public testing::Test
{
protected:
    fixtures::ScratchFolder scratch;

    void SetUp() override
    {
        // The subfolder is made ahead of sub/tom.wav, the last file written. A fatal failure here
        // keeps the test body from running on half a set of files.
        ASSERT_TRUE(scratch.file("sub").createDirectory());
        int k = 0;
        for (const auto* name :
             {"kick.wav", "snare.wav", "soft.wav", "hard.wav", "hat.wav", "open.wav", "sub/tom.wav"})
        {
            // A different pitch for each file, 200 Hz for the kick up to 800 Hz for the tom, so
            // comparing imported samples also shows which file they came from.
            const double frequency = 200.0 + 100.0 * k++;
            const auto audio = fixtures::makeAudio(
                1, 3000, [&](int, int i) { return fixtures::sine(i, frequency, 44100.0, 0.5f); });
            ASSERT_TRUE(fixtures::write(scratch, fixtures::Kind::wav16, name, 44100.0, audio).existsAsFile());
        }
    }

    // A second call under the same name overwrites the first text. The name matters to tests of
    // messages, which quote it.
    ForeignKitRead read(const juce::String& text, const juce::String& name = "kit.sfz")
    {
        const auto file = scratch.file(name);
        file.replaceWithText(text);
        return readSfzKit(file);
    }

    // An empty slot gives "-", so a missing pad fails the comparison with a readable value instead
    // of dereferencing an empty optional.
    static juce::String fileOf(const ForeignKitRead& kit, int slot)
    {
        const auto& pad = kit.kit.pads[static_cast<size_t>(slot)];
        return pad.has_value() ? pad->sample.file.getFileName() : juce::String("-");
    }
};
} // namespace

TEST(SfzKeys, AreNumbersOrNoteNames)
{
    // Octaves count from c-1 = 0, twelve keys each, so f#2 is 3 * 12 + 6 = 42 and eb3 is 4 * 12 +
    // 3 = 51. A plain -1 is accepted as a number and returned as it is, not as a failure.
    const std::pair<const char*, int> keys[] = {{"36", 36},  {"c4", 60},  {"C4", 60}, {"c-1", 0}, {"f#2", 42},
                                                {"eb3", 51}, {"b8", 119}, {"a0", 21}, {"-1", -1}};
    for (const auto& [text, key] : keys)
        EXPECT_EQ(parseSfzKey(text), key) << text;
    // The whole text must be used up: a note needs its octave, and trailing characters, as in c4x
    // or 1-2, spoil an otherwise good key.
    for (const auto* bad : {"", "h4", "c", "4c", "c#", "1-2", "c4x"})
        EXPECT_EQ(parseSfzKey(bad), std::nullopt) << bad;
}

TEST_F(SfzKitTest, PutsKeyNOnSlotNMinus36ByNumberOrName)
{
    // d2 is 38 and lands on slot 2, F#2 is 42 on slot 6, c4 is 60 on slot 24. The third region
    // also has no space after its header and a comment after its key.
    const auto kit = read("<region> sample=kick.wav key=36\n<region> sample=snare.wav key=d2\n"
                          "<region>sample=hat.wav key=F#2 // a comment\n<region> sample=open.wav key=c4\n");
    ASSERT_TRUE(kit.report.opened()) << kit.report.message();
    EXPECT_EQ(fileOf(kit, 0), "kick.wav");
    EXPECT_EQ(fileOf(kit, 2), "snare.wav");
    EXPECT_EQ(fileOf(kit, 6), "hat.wav");
    EXPECT_EQ(fileOf(kit, 24), "open.wav");
    EXPECT_EQ(kit.kit.pads[0]->name, "kick");
}

// The fuzzer's first finding: a value that runs to the very end of the text.
TEST_F(SfzKitTest, ReadsAValueThatEndsTheFile)
{
    // The length goes in with the pointer, so the text stops exactly at the seed's last byte.
    const auto kit = read(juce::String(InputRegressionSeeds::sfzValueAtTheEnd.data(),
                                       InputRegressionSeeds::sfzValueAtTheEnd.size()));
    ASSERT_TRUE(kit.report.opened());
    EXPECT_EQ(fileOf(kit, 0), "kick.wav");
}

TEST_F(SfzKitTest, ARangeOfKeysFillsEachSlotTunedFromItsKeyCenter)
{
    // Tune is the key minus the key center, in semitones: key 40 against center 41 gives -1, key
    // 42 gives +1. The last region would be eight down from the default center 60, but
    // pitch_keytrack=0 turns that off and leaves 0.
    const auto kit =
        read("<region> sample=kick.wav lokey=40 hikey=42 pitch_keycenter=41\n"
             "<region> sample=snare.wav lokey=50 hikey=50\n" // key center 60: ten down, held at -7
             "<region> sample=hat.wav lokey=52 hikey=52 pitch_keytrack=0\n");
    ASSERT_TRUE(kit.report.opened());
    EXPECT_FLOAT_EQ(kit.kit.pads[4]->tune, -1.0f);
    EXPECT_FLOAT_EQ(kit.kit.pads[5]->tune, 0.0f);
    EXPECT_FLOAT_EQ(kit.kit.pads[6]->tune, 1.0f);
    EXPECT_FLOAT_EQ(kit.kit.pads[14]->tune, -7.0f);
    EXPECT_FLOAT_EQ(kit.kit.pads[16]->tune, 0.0f);
}

TEST_F(SfzKitTest, TakesTheRegionAVelocity127NotePlays)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* expected;
    };
    // In every case but the file's order the region to pass over stands first, so simply taking
    // the first one would fail. Order decides only when nothing else separates two regions.
    const Case cases[] = {
        {"velocity layers",
         "<region> sample=soft.wav key=36 lovel=1 hivel=100\n<region> sample=hard.wav key=36 lovel=101\n",
         "hard.wav"},
        {"a range ending below 127",
         "<region> sample=soft.wav key=36 hivel=126\n<region> sample=hard.wav key=36 hivel=127\n",
         "hard.wav"},
        {"seq_position",
         "<region> sample=soft.wav key=36 seq_position=2\n<region> sample=hard.wav key=36 seq_position=1\n",
         "hard.wav"},
        {"lorand", "<region> sample=soft.wav key=36 lorand=0.5\n<region> sample=hard.wav key=36 lorand=0\n",
         "hard.wav"},
        {"the file's order", "<region> sample=soft.wav key=36\n<region> sample=hard.wav key=36\n",
         "soft.wav"},
        {"not a release",
         "<region> sample=soft.wav key=36 trigger=release\n<region> sample=hard.wav key=36\n", "hard.wav"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const auto kit = read(test.text);
        ASSERT_TRUE(kit.report.opened());
        EXPECT_EQ(fileOf(kit, 0), test.expected);
    }
}

TEST_F(SfzKitTest, OffsetAndEndChooseTheFramesImported)
{
    // The SFZ end is the last frame played, while FrameRegion's end is one past it, so end=2499
    // becomes 2500 and 2500 - 1000 leaves 1500 frames.
    auto load = fitForeignKit(read("<region> sample=kick.wav key=36 offset=1000 end=2499\n"), {});
    ASSERT_TRUE(load.report.opened());
    const auto expected = KitFixtures::importedSamples(scratch.file("kick.wav"), {}, FrameRegion{1000, 2500});
    EXPECT_EQ(load.slots[0].samples, expected);
    // 1500 frames at 44100 Hz.
    EXPECT_EQ(expected.size(), 885u);
}

TEST_F(SfzKitTest, VolumeTuneAndTransposeBecomeLevelAndTune)
{
    // No volume means level 0.8, which decibels scale: -6 dB gives about 0.40, and +12 dB would
    // give about 3.18 and is held at 1. Tune adds transpose in semitones to tune in cents, so 2 -
    // 0.5 is 1.5, and -12 is held at -7.
    const auto kit = read("<region> sample=kick.wav key=36 volume=-6 tune=50\n"
                          "<region> sample=snare.wav key=37 transpose=2 tune=-50 volume=+12\n"
                          "<region> sample=hat.wav key=38 transpose=-12\n");
    ASSERT_TRUE(kit.report.opened());
    EXPECT_FLOAT_EQ(kit.kit.pads[0]->level, static_cast<float>(0.8 * std::pow(10.0, -6.0 / 20.0)));
    EXPECT_FLOAT_EQ(kit.kit.pads[0]->tune, 0.5f);
    EXPECT_FLOAT_EQ(kit.kit.pads[1]->level, 1.0f);
    EXPECT_FLOAT_EQ(kit.kit.pads[1]->tune, 1.5f);
    EXPECT_FLOAT_EQ(kit.kit.pads[2]->tune, -7.0f);
}

TEST_F(SfzKitTest, AChokeSharesOneOutput)
{
    // Key 42 is slot 6 and key 46 is slot 10. The open hat is in a group of its own, so it is
    // off_by=1 that ties it to the closed hat and moves it to output 6.
    const auto load = fitForeignKit(read("<group> group=1\n<region> sample=hat.wav key=42\n"
                                         "<group> group=2 off_by=1\n<region> sample=open.wav key=46\n"
                                         "<group> group=3\n<region> sample=kick.wav key=36\n"),
                                    {});
    ASSERT_TRUE(load.report.opened());
    EXPECT_EQ(load.pads[6].output, 6);
    EXPECT_EQ(load.pads[10].output, 6); // cut off by the closed hat's group
    EXPECT_EQ(load.pads[0].output, 0);  // a group nobody cuts keeps its own output
}

// An output the instrument has, reverse, and a loop that runs on while the sound plays: the
// loop's frames are the last the pad plays (the first when reversed), and what lies beyond them
// is not imported. Each file holds 3000 frames at 44100 Hz.
TEST_F(SfzKitTest, OutputDirectionAndARunningLoopBecomeThePadsOwn)
{
    // Row i goes on key 36 + i, and so on slot i. Where a row asks for no usable output, the
    // expected one is therefore i itself. Empty frames mean the whole file.
    struct Row
    {
        const char* region;
        int output;
        bool reverse;
        FrameRegion frames; // imported
        int loopLength;     // in the pad's memory samples
    };
    // 2000 frames become 1180 memory samples and 1000 of them 590; 2500 become 1476, 1000 of
    // them 590 (rounded).
    const Row rows[] = {
        {"output=3", 3, false, {}, 0},
        {"output=8", 1, false, {}, 0}, // no such output: the slot's own
        {"direction=reverse", 2, true, {}, 0},
        {"loop_mode=loop_continuous loop_start=1000 loop_end=1999", 3, false, {0, 2000}, 590},
        {"loop_mode=loop_continuous loop_start=500 loop_end=1499 offset=200 direction=reverse",
         4,
         true,
         {500, -1},
         590},
        {"loop_mode=loop_sustain loop_start=1000 loop_end=1999", 5, false, {}, 0},
        {"loop_mode=loop_continuous", 6, false, {}, 0}, // the file's own loop points are not read
    };
    juce::String text;
    for (size_t i = 0; i < std::size(rows); ++i)
        text << "<region> sample=kick.wav key=" << static_cast<int>(36 + i) << " " << rows[i].region << "\n";
    // A choke group takes its first pad's output.
    text << "<region> sample=hat.wav key=46 group=1 output=7\n<region> sample=open.wav key=47 off_by=1\n";
    const auto load = fitForeignKit(read(text), {});
    ASSERT_TRUE(load.report.opened()) << load.report.message();
    // Opcodes that change nothing on the pad, such as loop_mode=loop_sustain, are still known ones
    // and must not be counted.
    EXPECT_EQ(load.report.unknownOpcodes, 0);

    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE(row.region);
        const auto& samples = load.slots[i].samples;
        EXPECT_EQ(samples, KitFixtures::importedSamples(scratch.file("kick.wav"), {}, row.frames));
        const auto& pad = load.pads[i];
        EXPECT_EQ(pad.output, row.output);
        EXPECT_EQ(pad.reverse, row.reverse);
        // The pad's start, end and loop become sample counts only together with the size of its
        // memory, so the loop is measured through computePlayRange rather than read off the pad.
        EXPECT_EQ(computePlayRange(pad.start, pad.end, pad.loop, static_cast<int>(samples.size())).loopLength,
                  row.loopLength);
    }
    EXPECT_EQ(load.pads[10].output, 7);
    EXPECT_EQ(load.pads[11].output, 7);

    // One output for every pad separates nothing: the slots keep their own.
    const auto single = fitForeignKit(
        read("<global> output=0\n<region> sample=kick.wav key=36\n<region> sample=snare.wav key=38\n"), {});
    ASSERT_TRUE(single.report.opened());
    EXPECT_EQ(single.pads[0].output, 0);
    EXPECT_EQ(single.pads[2].output, 2);
}

TEST_F(SfzKitTest, FindsSamplesThroughDefaultPathAndEitherSeparator)
{
    // default_path is put in front of the sample's name, here with a backslash as its separator.
    // Both separators and a leading ./ must lead to the same file.
    const auto kit = read("<control> default_path=sub\\\n<region> sample=tom.wav key=36\n", "kit.sfz");
    ASSERT_TRUE(kit.report.opened()) << kit.report.message();
    EXPECT_EQ(kit.kit.pads[0]->sample.file, scratch.file("sub/tom.wav"));
    const auto slash = read("<region> sample=sub\\tom.wav key=36\n<region> sample=./sub/tom.wav key=37\n");
    EXPECT_EQ(slash.kit.pads[0]->sample.file, scratch.file("sub/tom.wav"));
    EXPECT_EQ(slash.kit.pads[1]->sample.file, scratch.file("sub/tom.wav"));
}

TEST_F(SfzKitTest, NamesAPadByRegionLabelThenGroupLabelThenFile)
{
    // The open hat has no label of its own and takes the group's. The bare group header then
    // clears that label, so the kick falls back to its file name instead of Hats.
    const auto kit = read("<group> group_label=Hats\n<region> sample=hat.wav key=42 region_label=Closed\n"
                          "<region> sample=open.wav key=46\n<group>\n<region> sample=kick.wav key=36\n");
    ASSERT_TRUE(kit.report.opened());
    EXPECT_EQ(kit.kit.pads[6]->name, "Closed");
    EXPECT_EQ(kit.kit.pads[10]->name, "Hats");
    EXPECT_EQ(kit.kit.pads[0]->name, "kick");
}

TEST_F(SfzKitTest, InheritsFromGlobalMasterAndGroup)
{
    // The nearest level wins for one opcode, while different opcodes add up: the group's tune=20
    // replaces the global 10 and joins the master's transpose=1, giving 1.2. The snare's volume=0
    // likewise replaces -6 and returns its level to 0.8, and its key=37 replaces the group's 36.
    const auto kit = read("<global> volume=-6 tune=10\n<master> transpose=1\n<group> key=36 tune=20\n"
                          "<region> sample=kick.wav\n<region> sample=snare.wav key=37 volume=0\n"
                          "<master>\n<region> sample=hat.wav key=38\n");
    ASSERT_TRUE(kit.report.opened());
    EXPECT_FLOAT_EQ(kit.kit.pads[0]->tune, 1.2f);
    EXPECT_FLOAT_EQ(kit.kit.pads[0]->level, static_cast<float>(0.8 * std::pow(10.0, -6.0 / 20.0)));
    EXPECT_FLOAT_EQ(kit.kit.pads[1]->tune, 1.2f);
    EXPECT_FLOAT_EQ(kit.kit.pads[1]->level, 0.8f);
    // A new master drops the old master's and group's opcodes, not the global's.
    EXPECT_FLOAT_EQ(kit.kit.pads[2]->tune, 0.1f);
}

TEST_F(SfzKitTest, ExpandsDefinesAndIncludes)
{
    scratch.file("parts/hats.sfz").create();
    scratch.file("parts/hats.sfz").replaceWithText("<region> sample=hat.wav key=$HAT\n");
    // $KICK is also the start of $KICKFILE, so the longer name has to win, or the sample would
    // become 36FILE.wav. $HAT is defined here but used in the included file, so definitions carry
    // into includes. The region after the block comment shows that reading goes on after both.
    const auto kit = read("#define $KICK 36\n#define $HAT 42\n#define $KICKFILE kick\n"
                          "<region> sample=$KICKFILE.wav key=$KICK\n#include \"parts/hats.sfz\"\n"
                          "/* a block\n comment */ <region> sample=snare.wav key=38\n");
    ASSERT_TRUE(kit.report.opened()) << kit.report.message();
    EXPECT_EQ(fileOf(kit, 0), "kick.wav");
    EXPECT_EQ(fileOf(kit, 6), "hat.wav");
    EXPECT_EQ(fileOf(kit, 2), "snare.wav");
}

TEST_F(SfzKitTest, CountsWhatItLeavesOut)
{
    // The three keys left out are 35, 68 and 69, each key of a range counting by itself. The
    // unknown opcodes are ampeg_release, amp_veltrack and the curve's v000. A missing file is only
    // reported as long as another sound can be loaded, so the kit opens with the kick alone.
    auto load =
        fitForeignKit(read("<region> sample=kick.wav key=36 ampeg_release=0.3 amp_veltrack=0\n"
                           "<region> sample=snare.wav key=35\n<region> sample=hat.wav lokey=68 hikey=69\n"
                           "<region> sample=gone.wav key=37\n<curve> v000=0\n"),
                      {});
    ASSERT_TRUE(load.report.opened());
    EXPECT_EQ(load.report.keysOutsideSlots, 3);
    EXPECT_EQ(load.report.unknownOpcodes, 3);
    EXPECT_EQ(load.report.message(), "Opened kit (SFZ): 1 pad; 3 keys outside 36..67 left out; 3 "
                                     "unknown opcodes ignored; missing: gone.wav.");
}

TEST_F(SfzKitTest, RefusesBadInputAndSaysWhy)
{
    struct Case
    {
        const char* text;
        KitOpenProblem problem;
        const char* message;
    };
    // A null message means that only the kind of problem is checked. The self-including case works
    // because read() writes its text to kit.sfz, the very name it includes. In the last case the
    // sample exists but key 20 has no slot, so the kit counts as having no sounds rather than
    // missing files.
    const Case cases[] = {
        {"<region sample=kick.wav key=36\n", KitOpenProblem::damagedSfz,
         "Cannot open kit.sfz: the SFZ file is damaged at line 1 (a broken header)."},
        {"<region> sample=kick.wav key=36\nwhat is this\n", KitOpenProblem::damagedSfz,
         "Cannot open kit.sfz: the SFZ file is damaged at line 2 (text that is no opcode)."},
        {"/* never closed\n<region> sample=kick.wav key=36\n", KitOpenProblem::damagedSfz, nullptr},
        {"#include \"nowhere.sfz\"\n", KitOpenProblem::damagedSfz,
         "Cannot open kit.sfz: the SFZ file is damaged at line 1 (#include \"nowhere.sfz\" cannot be read)."},
        {"#include \"kit.sfz\"\n", KitOpenProblem::damagedSfz, nullptr}, // includes itself
        {"<region> sample=../escape.wav key=36\n", KitOpenProblem::pathLeavesKit,
         "Cannot open kit.sfz: the path ../escape.wav leads out of the kit's folder."},
        {"<region> sample=/etc/passwd key=36\n", KitOpenProblem::pathLeavesKit, nullptr},
        {"<region> sample=gone.wav key=36\n", KitOpenProblem::allFilesMissing,
         "Cannot open kit.sfz: none of its sample files was found (gone.wav)."},
        {"<region> sample=kick.wav key=20\n", KitOpenProblem::noSounds,
         "Cannot open kit.sfz: the kit has no sounds."},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.text);
        const auto load = fitForeignKit(read(test.text), {});
        EXPECT_EQ(load.report.problem, test.problem) << load.report.message();
        if (test.message != nullptr)
        {
            EXPECT_EQ(load.report.message(), test.message);
        }
        // A refused kit hands over no samples at all, not even those of a good region ahead of the
        // damaged line, as in the second case.
        for (const auto& slot : load.slots)
            EXPECT_TRUE(slot.isEmpty());
    }
}
} // namespace ostravel
