// Hydrogen drumkits written by hand: every generation of drumkit.xml, the layer a full-velocity
// hit plays, level and tune, instruments beyond 32, .h2drumkit archives, and the input that must
// be refused with nothing opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include "kits/ForeignKitLoad.h"
#include "kits/HydrogenDrumkit.h"
#include "kits/KitPaths.h"
#include "support/AudioFileFixtures.h"
#include "support/KitFixtures.h"
#include "support/TestArchive.h"

namespace ostravel
{
namespace
{
namespace fixtures = AudioFileFixtures;

// Builds a small kit on disk for each test. Helpers write sound files and a drumkit.xml into one
// folder, and the tests open it by that folder or by the XML file.
class HydrogenKitTest : public testing::Test
{
protected:
    // Must stay declared above kitFolder, whose initialiser already calls it.
    fixtures::ScratchFolder scratch;
    juce::File kitFolder = scratch.file("kit");

    void SetUp() override { kitFolder.createDirectory(); }

    // A short sine of its own frequency for each name, so that every file differs.
    juce::File sound(const juce::String& name, double frequency = 440.0, int frames = 2000)
    {
        // One channel, so the lambda ignores its first argument and computes each frame from its
        // index alone.
        const auto audio = fixtures::makeAudio(
            1, frames, [&](int, int i) { return fixtures::sine(i, frequency, 44100.0, 0.5f); });
        // The data is 16-bit WAV whatever extension the name has. The name is joined to the kit's
        // path as it stands, so "../outside.wav" lands beside the kit folder, which the refusal
        // test relies on.
        const auto written = fixtures::write(scratch, fixtures::Kind::wav16, "kit/" + name, 44100.0, audio);
        EXPECT_TRUE(written.existsAsFile());
        return written;
    }

    // Writes over the same drumkit.xml each time, so a test can hold only one kit at once and must
    // open it before writing the next.
    juce::File writeXml(const juce::String& instruments, const juce::String& rootAttributes = {})
    {
        const auto xml = kitFolder.getChildFile("drumkit.xml");
        xml.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info" + rootAttributes +
                            ">\n <name>Hand Kit</name>\n <instrumentList>\n" + instruments +
                            " </instrumentList>\n</drumkit_info>\n");
        return xml;
    }
};

// The text goes in unescaped: body is markup, and a name must not hold characters that XML
// reserves.
juce::String instrument(const juce::String& name, const juce::String& body)
{
    return "  <instrument><name>" + name + "</name>" + body + "</instrument>\n";
}

// The minimum and maximum are the velocity span, from 0 to 1, in which the layer plays. Gain
// multiplies the instrument's volume, and pitch adds to its offset in semitones.
juce::String layer(const juce::String& file, double min, double max, double gain = 1.0, double pitch = 0.0)
{
    return "<layer><filename>" + file + "</filename><min>" + juce::String(min) + "</min><max>" +
           juce::String(max) + "</max><gain>" + juce::String(gain) + "</gain><pitch>" + juce::String(pitch) +
           "</pitch></layer>";
}
} // namespace

TEST_F(HydrogenKitTest, ReadsEveryGenerationOfTheFileAlike)
{
    sound("soft.wav", 300.0);
    sound("hard.wav", 600.0);
    // The second layer reaches full velocity, so it must be picked, and its gain of 0.5 and pitch
    // of 1 must show in the result.
    const juce::String layers = layer("soft.wav", 0.0, 0.5, 1.0) + layer("hard.wav", 0.5, 1.0, 0.5, 1.0);
    struct Generation
    {
        const char* name;
        juce::String body;
        const char* rootAttributes;
        const char* expectedFile;
        float expectedLevel;
        float expectedTune;
    };
    // With a file of its own the level is 0.8 x 0.5 = 0.4 and the tune 2. With layers the gain
    // halves the level to 0.2 and the pitch raises the tune to 3. The same layers placed directly
    // or inside a component must give the same pad.
    const Generation generations[] = {
        {"own filename", "<filename>hard.wav</filename><volume>0.5</volume><pitchOffset>2</pitchOffset>", "",
         "hard.wav", 0.4f, 2.0f},
        {"layers", "<volume>0.5</volume><pitchOffset>2</pitchOffset>" + layers, "", "hard.wav", 0.2f, 3.0f},
        {"components",
         "<volume>0.5</volume><pitchOffset>2</pitchOffset><instrumentComponent><component_id>0</"
         "component_id>" +
             layers + "</instrumentComponent>",
         "", "hard.wav", 0.2f, 3.0f},
        {"components with the namespace",
         "<volume>0.5</volume><pitchOffset>2</pitchOffset><instrumentComponent>" + layers +
             "</instrumentComponent>",
         " xmlns=\"http://www.hydrogen-music.org/drumkit\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
         "hard.wav", 0.2f, 3.0f},
        {"prefixed tags", "<volume>0.5</volume><pitchOffset>2</pitchOffset>" + layers, "", "hard.wav", 0.2f,
         3.0f},
    };
    for (const auto& generation : generations)
    {
        SCOPED_TRACE(generation.name);
        auto xml = writeXml(instrument("Kick", generation.body), generation.rootAttributes);
        // The prefixes are made by text replacement: "</name>" first becomes "<h:/name>" and then
        // "</h:name>". The XML declaration gets its plain form back, since it cannot take a
        // prefix, and the root declares the namespace, without which the prefix would be
        // undefined.
        if (juce::String(generation.name) == "prefixed tags")
        {
            // Every tag with a prefix of a declared namespace.
            auto text = xml.loadFileAsString()
                            .replace("<", "<h:")
                            .replace("<h:/", "</h:")
                            .replace("<h:?xml", "<?xml")
                            .replace("<h:drumkit_info",
                                     "<h:drumkit_info xmlns:h=\"http://www.hydrogen-music.org/drumkit\"");
            xml.replaceWithText(text);
        }
        // Here the kit is opened by its XML file. The next test passes the folder instead, and
        // both must work.
        const auto read = readHydrogenKit(xml);
        ASSERT_TRUE(read.report.opened()) << read.report.message();
        EXPECT_EQ(read.kit.name, "Hand Kit");
        ASSERT_TRUE(read.kit.pads[0].has_value());
        EXPECT_EQ(read.kit.pads[0]->name, "Kick");
        EXPECT_EQ(read.kit.pads[0]->sample.file.getFileName(), generation.expectedFile);
        EXPECT_FLOAT_EQ(read.kit.pads[0]->level, generation.expectedLevel);
        EXPECT_FLOAT_EQ(read.kit.pads[0]->tune, generation.expectedTune);
    }
}

TEST_F(HydrogenKitTest, ChoosesTheLayerAFullVelocityHitPlays)
{
    // All three files exist, so a layer cannot win merely because another one's file is missing.
    for (const auto* name : {"a.wav", "b.wav", "c.wav"})
        sound(name);
    struct Case
    {
        juce::String layers;
        const char* expected;
    };
    // In the first case both b and c reach 1, and the earlier one wins. In the second none does,
    // so b with the highest maximum, 0.9, wins although c comes after it. In the third the maxima
    // tie at 0.7 and the order decides.
    const Case cases[] = {
        {layer("a.wav", 0.0, 0.5) + layer("b.wav", 0.5, 1.0) + layer("c.wav", 0.8, 1.0),
         "b.wav"}, // first reaching 1
        {layer("a.wav", 0.0, 0.3) + layer("b.wav", 0.3, 0.9) + layer("c.wav", 0.1, 0.6),
         "b.wav"},                                                      // else the loudest
        {layer("a.wav", 0.0, 0.7) + layer("b.wav", 0.0, 0.7), "a.wav"}, // the first of those
    };
    for (const auto& test : cases)
    {
        writeXml(instrument("Snare", test.layers));
        const auto read = readHydrogenKit(kitFolder);
        ASSERT_TRUE(read.kit.pads[0].has_value());
        EXPECT_EQ(read.kit.pads[0]->sample.file.getFileName(), test.expected);
    }
}

TEST_F(HydrogenKitTest, ClampsLevelAndTuneToThePadsRanges)
{
    sound("a.wav");
    struct Case
    {
        double volume, gain, pitchOffset, pitch;
        float level, tune;
    };
    // Level is 0.8 x volume x gain, held to 0..1: 0.5 x 1.5 gives 0.6, and a volume of 2 gives
    // 1.6, cut to 1. Tune is the sum of both offsets, held to 7 semitones either way: 5 + 5 gives
    // 7. A level of zero still fills the pad.
    const Case cases[] = {
        {1.0, 1.0, 0.0, 0.0, 0.8f, 0.0f},
        {0.5, 1.5, -1.0, -2.5, 0.6f, -3.5f},
        {2.0, 1.0, 5.0, 5.0, 1.0f, 7.0f},
        {1.0, 0.0, -12.0, 0.0, 0.0f, -7.0f},
    };
    for (const auto& test : cases)
    {
        writeXml(instrument("Tom", "<volume>" + juce::String(test.volume) + "</volume><pitchOffset>" +
                                       juce::String(test.pitchOffset) + "</pitchOffset>" +
                                       layer("a.wav", 0.0, 1.0, test.gain, test.pitch)));
        const auto load = fitForeignKit(readHydrogenKit(kitFolder), {}); // as read, slot by slot
        ASSERT_TRUE(load.report.opened());
        EXPECT_FLOAT_EQ(load.pads[0].level, test.level);
        EXPECT_FLOAT_EQ(load.pads[0].tune, test.tune);
        // The remaining settings do not come from the XML. The pad plays its whole sample forwards
        // without a loop, on the output that belongs to its slot.
        EXPECT_EQ(load.pads[0].output, 0);
        EXPECT_EQ(load.pads[0].start, 0.0f);
        EXPECT_EQ(load.pads[0].end, 1.0f);
        EXPECT_EQ(load.pads[0].loop, 0.0f);
        EXPECT_FALSE(load.pads[0].reverse);
    }
}

TEST_F(HydrogenKitTest, PutsInstrumentKOnSlotKAndCountsThoseBeyond32)
{
    juce::String instruments;
    // Three more than there are slots. Instrument 3 keeps its number although it has no layer, so
    // those after it do not move up.
    for (int k = 0; k < 35; ++k)
    {
        const auto file = "i" + juce::String(k) + ".wav";
        // Instrument 3's file is written as well but never named in the XML, so its pad is empty
        // for want of a layer and not of a file.
        sound(file, 200.0 + 10.0 * k, 300);
        // The fourth instrument has no sound: its slot stays empty, the next goes on.
        instruments << instrument("I" + juce::String(k), k == 3 ? juce::String() : layer(file, 0.0, 1.0));
    }
    writeXml(instruments);
    const auto load = fitForeignKit(readHydrogenKit(kitFolder), {}); // as read, slot by slot
    ASSERT_TRUE(load.report.opened());
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& target = load.slots[static_cast<size_t>(slot)];
        if (slot == 3)
        {
            EXPECT_TRUE(target.isEmpty());
        }
        else
        {
            EXPECT_EQ(target.name, "I" + juce::String(slot));
        }
        // Outputs repeat over the voices, so with eight of them slot 9 goes to output 1. This
        // holds for the empty slot too.
        EXPECT_EQ(load.pads[static_cast<size_t>(slot)].output, slot % kVoiceCount);
    }
    // Of the 32 slots, one is empty. Instruments 32, 33 and 34 are the three left out, and having
    // no sound is not counted as being left out.
    EXPECT_EQ(load.report.padsFilled, 31);
    EXPECT_EQ(load.report.instrumentsBeyondSlots, 3);
    EXPECT_EQ(load.report.message(),
              "Opened Hand Kit (Hydrogen): 31 pads; 3 instruments beyond 32 left out.");
}

TEST_F(HydrogenKitTest, AnArchiveOpensAsItsFolderDoes)
{
    const auto folder = KitFixtures::debianKitRoot().getChildFile("TR808EmulationKit");
    const auto archive = scratch.file("808.h2drumkit");
    // The entries sit under a top folder of the kit's name, so the loader has to find drumkit.xml
    // one level down.
    ASSERT_TRUE(TestArchive::write(archive, TestArchive::entriesOf(folder, "TR808EmulationKit")));

    const auto fromFolder = openForeignKit(folder, {});
    const auto fromArchive = openForeignKit(archive, {});
    ASSERT_TRUE(fromArchive.report.opened()) << fromArchive.report.message();
    // Success is reported under the kit's own name and not the file's, so the two messages can be
    // equal although the paths differ.
    EXPECT_EQ(fromArchive.report.message(), fromFolder.report.message());
    EXPECT_EQ(fromArchive.slots, fromFolder.slots);
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(fromArchive.pads[static_cast<size_t>(slot)].output,
                  fromFolder.pads[static_cast<size_t>(slot)].output);
}

TEST_F(HydrogenKitTest, RefusesBadInputAndSaysWhy)
{
    // A readable sound for the cases whose fault lies elsewhere. Without it they could be refused
    // for a missing file instead.
    sound("kick.wav");
    const auto outside = sound("../outside.wav");
    // The link's name looks harmless, as it has no ".." and no leading slash. It can be caught
    // only by finding out where it points.
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(),
                        kitFolder.getChildFile("link.wav").getFullPathName().toRawUTF8()),
              0);
    scratch.file("kit/noise.wav").replaceWithText("this is not audio");
    // The archived XML has a file of its own and no layers, and it names the instrument's sound
    // exactly as given, so the argument alone decides whether the path stays inside.
    const auto archiveXml = [](const juce::String& file)
    {
        const auto text = "<drumkit_info><name>A</name><instrumentList><instrument><name>X</name><filename>" +
                          file + "</filename></instrument></instrumentList></drumkit_info>";
        return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
    };
    juce::MemoryBlock wav;
    kitFolder.getChildFile("kick.wav").loadFileAsData(wav);

    // Each input is built by a function that runs just before it is opened. Many cases write the
    // same drumkit.xml, so building them all at once would leave just the last. A null message
    // means that only the kind of problem is compared.
    struct Case
    {
        const char* name;
        std::function<juce::File()> make;
        KitOpenProblem problem;
        const char* message;
    };
    // The inner lambda keeps its own copy of the markup, because the argument is gone by the time
    // the case runs.
    const auto xmlWith = [&](const juce::String& instruments)
    { return [this, instruments] { return writeXml(instruments); }; };
    const auto archiveOf = [&](const char* file, std::vector<TestArchive::Entry> entries)
    {
        // Captured by value for the same reason: file name and entries have to outlive this call.
        return [this, file, entries]
        {
            const auto target = scratch.file(file);
            EXPECT_TRUE(TestArchive::write(target, entries));
            return target;
        };
    };
    using Entry = TestArchive::Entry;
    // One bad path refuses the whole kit, even beside a good instrument, whereas a missing file
    // costs only its own pad. The outside file exists, so it is refused for where it lies. In an
    // archive the limit is the folder that holds drumkit.xml: "../kick.wav" from K is still within
    // the archive but already outside the kit.
    const Case cases[] = {
        {"damaged XML",
         [&]
         {
             // Starts from a valid kit and leaves the quote of an attribute open, so the damage to
             // the markup is the single difference from one that opens.
             auto xml = writeXml(instrument("K", layer("kick.wav", 0, 1)));
             xml.replaceWithText(
                 xml.loadFileAsString().replace("<drumkit_info>", "<drumkit_info version=\"1>"));
             return xml;
         },
         KitOpenProblem::damagedXml, "Cannot open drumkit.xml: its drumkit.xml is damaged."},
        {"not a drumkit",
         [&]
         {
             // This is well-formed XML with a different root element, which must be told apart
             // from damaged XML.
             auto xml = kitFolder.getChildFile("drumkit.xml");
             xml.replaceWithText("<song><name>x</name></song>");
             return xml;
         },
         KitOpenProblem::notAKit,
         "Cannot open drumkit.xml: open a drumkit.xml, an .h2drumkit or an .sfz file, or a kit folder."},
        {"no sounds", xmlWith(instrument("Empty", "")), KitOpenProblem::noSounds,
         "Cannot open drumkit.xml: the kit has no sounds."},
        {"all files missing",
         xmlWith(instrument("A", layer("gone.wav", 0, 1)) + instrument("B", layer("lost.flac", 0, 1))),
         KitOpenProblem::allFilesMissing,
         "Cannot open drumkit.xml: none of its sample files was found (gone.wav, lost.flac)."},
        {"nothing readable", xmlWith(instrument("A", layer("noise.wav", 0, 1))),
         KitOpenProblem::noReadableSounds,
         "Cannot open drumkit.xml: none of its sample files could be read (noise.wav)."},
        {"a path out of the folder",
         xmlWith(instrument("A", layer("kick.wav", 0, 1)) + instrument("B", layer("../outside.wav", 0, 1))),
         KitOpenProblem::pathLeavesKit,
         "Cannot open drumkit.xml: the path ../outside.wav leads out of the kit's folder."},
        {"an absolute path", xmlWith(instrument("A", layer(outside.getFullPathName(), 0, 1))),
         KitOpenProblem::pathLeavesKit, nullptr},
        {"a link out of the folder", xmlWith(instrument("A", layer("link.wav", 0, 1))),
         KitOpenProblem::pathLeavesKit,
         "Cannot open drumkit.xml: the path link.wav leads out of the kit's folder."},
        {"no kit at all", [&] { return scratch.file("kit/kick.wav"); }, KitOpenProblem::notAKit, nullptr},
        {"an archive without a kit",
         archiveOf("plain.h2drumkit", {Entry{"K/kick.wav", wav, Entry::Type::file, {}}}),
         KitOpenProblem::archiveWithoutKit, "Cannot open plain.h2drumkit: the archive holds no drumkit.xml."},
        {"an archive entry climbing out",
         archiveOf("climb.h2drumkit", {Entry{"K/drumkit.xml", archiveXml("kick.wav"), Entry::Type::file, {}},
                                       Entry{"K/../../kick.wav", wav, Entry::Type::file, {}}}),
         KitOpenProblem::pathLeavesKit,
         "Cannot open climb.h2drumkit: the path K/../../kick.wav leads out of the kit's folder."},
        {"an absolute archive entry",
         archiveOf("absolute.h2drumkit",
                   {Entry{"/tmp/K/drumkit.xml", archiveXml("kick.wav"), Entry::Type::file, {}}}),
         KitOpenProblem::pathLeavesKit, nullptr},
        {"a link in an archive",
         archiveOf("link.h2drumkit", {Entry{"K/drumkit.xml", archiveXml("kick.wav"), Entry::Type::file, {}},
                                      Entry{"K/kick.wav", {}, Entry::Type::symlink, "/etc/passwd"}}),
         KitOpenProblem::pathLeavesKit, nullptr},
        {"a kit path climbing out of an archive",
         archiveOf("climbs.h2drumkit",
                   {Entry{"K/drumkit.xml", archiveXml("../kick.wav"), Entry::Type::file, {}},
                    Entry{"kick.wav", wav, Entry::Type::file, {}}}),
         KitOpenProblem::pathLeavesKit, nullptr},
        {"an archive that is not one",
         [&]
         {
             auto f = scratch.file("text.h2drumkit");
             f.replaceWithText("just text");
             return f;
         },
         KitOpenProblem::unreadableFile, "Cannot open text.h2drumkit: the file cannot be read."},
        {"a cut-off archive",
         [&]
         {
             // A complete archive is written first and cut to two thirds, so its beginning is
             // still that of a real one.
             const auto whole = scratch.file("whole.h2drumkit");
             EXPECT_TRUE(TestArchive::write(
                 whole, {Entry{"K/drumkit.xml", archiveXml("kick.wav"), Entry::Type::file, {}},
                         Entry{"K/kick.wav", wav, Entry::Type::file, {}}}));
             juce::MemoryBlock bytes;
             whole.loadFileAsData(bytes);
             auto cut = scratch.file("cut.h2drumkit");
             cut.replaceWithData(bytes.getData(), bytes.getSize() * 2 / 3);
             return cut;
         },
         KitOpenProblem::unreadableFile, nullptr},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const auto load = openForeignKit(test.make(), {});
        EXPECT_EQ(load.report.problem, test.problem) << load.report.message();
        if (test.message != nullptr)
        {
            EXPECT_EQ(load.report.message(), test.message);
        }
        // Holds even where another instrument in the same kit was fine: a refused kit hands over
        // no sounds at all.
        for (const auto& slot : load.slots)
            EXPECT_TRUE(slot.isEmpty());
    }
}

TEST_F(HydrogenKitTest, AMissingOrUnreadableFileLeavesItsPadEmptyAndNamesItself)
{
    sound("kick.wav");
    scratch.file("kit/noise.wav").replaceWithText("this is not audio");
    // The good instrument comes first and two failing ones follow. The kit opens because one sound
    // is enough.
    writeXml(instrument("Kick", layer("kick.wav", 0, 1)) + instrument("Gone", layer("gone.wav", 0, 1)) +
             instrument("Noise", layer("noise.wav", 0, 1)));
    const auto load = fitForeignKit(readHydrogenKit(kitFolder), {}); // as read, slot by slot
    ASSERT_TRUE(load.report.opened());
    EXPECT_FALSE(load.slots[0].isEmpty());
    // The two failures are kept in separate lists, as the message shows: one file is not there,
    // the other is there but is not audio.
    EXPECT_TRUE(load.slots[1].isEmpty());
    EXPECT_TRUE(load.slots[2].isEmpty());
    EXPECT_EQ(load.report.message(),
              "Opened Hand Kit (Hydrogen): 1 pad; missing: gone.wav; unreadable: noise.wav.");
}

// The Hydrogen fuzzer's finding: a drumkit.xml with a character reference cut short before
// markup, which made the framework's XML parser read past the end of its text. The text is
// checked before the parser sees it, and refused.
TEST(HydrogenDrumkit, RefusesTextTheFrameworksParserMishandles)
{
    const auto text =
        juce::File(OSTRAVEL_TEST_FIXTURES).getChildFile("hydrogen-parser-overrun.xml").loadFileAsString();
    // A fixture that cannot be loaded comes back as an empty string. Checking its beginning first
    // makes sure that the refusal below is for this text.
    ASSERT_TRUE(text.startsWith("<drumkit_info>"));
    EXPECT_EQ(readHydrogenDrumkit(text).outcome, HydrogenDrumkit::Outcome::damaged);
}

// Works on the text of the path alone, so the files need not exist. Links are a matter for the
// disk and are covered by the refusal test above.
TEST(KitPaths, StayInsideTheKitsFolder)
{
    // Each ".." removes the folder before it: "a/./b" is a and b, then b is dropped and c.wav
    // added.
    EXPECT_EQ(normaliseKitPath("a/./b/../c.wav"), juce::String("a/c.wav"));
    // Backslashes count as separators, so kits that write their paths in the Windows manner open
    // as well.
    EXPECT_EQ(normaliseKitPath("Samples\\Kick.wav"), juce::String("Samples/Kick.wav"));
    EXPECT_EQ(normaliseKitPath("../c.wav"), std::nullopt);
    // The depth is followed step by step: the first ".." returns to the kit's folder and the
    // second would leave it. Having a folder in front does not help.
    EXPECT_EQ(normaliseKitPath("a/../../c.wav"), std::nullopt);
    EXPECT_EQ(normaliseKitPath("/etc/passwd"), std::nullopt);
    // A drive letter makes the path absolute even though it has no leading slash.
    EXPECT_EQ(normaliseKitPath("C:\\kit\\a.wav"), std::nullopt);
}
} // namespace ostravel
