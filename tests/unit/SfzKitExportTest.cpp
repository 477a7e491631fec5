/*
 * Checks the export of a kit to a folder of WAV files and one .sfz file, from three sides. The
 * first test exports a real kit and compares the files with the samples in the saved state. The
 * second feeds hand-made pads to sfzText and compares the region lines, without touching the disk.
 * The third makes the export fail in several ways and requires the disk and the kit to be as they
 * were. Folder listings are compared as sorted, joined strings, so one extra or missing entry
 * fails the test.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "processor/Quarnel.h"
#include "processor/formats/SfzKitFolder.h"
#include "support/AudioFileFixtures.h"
#include "support/StateTestKit.h"

namespace ostravel
{
namespace
{
// The files and folders below `folder`, by their paths relative to it.
juce::StringArray entriesBelow(const juce::File& folder)
{
    juce::StringArray names;
    // Hidden ones included: a partial folder left behind would be hidden.
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getRelativePathFrom(folder));
    // Directory iteration promises no order, so the names are sorted, with case mattering, before
    // anyone compares them.
    names.sort(false);
    return names;
}

// A WAV file's 16-bit values, its rate and its format, read as they are stored.
struct SixteenBitFile
{
    std::vector<int> values;
    double rate = 0.0;
    unsigned bits = 0;
    int channels = 0;
};

// A file that cannot be read as WAV gives the defaults, such as 0 bits and no values, which the
// caller's checks reject. Only the first channel is read; the channel count is returned so that
// the caller can insist on mono.
SixteenBitFile readSixteenBit(const juce::File& file)
{
    SixteenBitFile read;
    juce::WavAudioFormat format;
    // The reader takes over the released stream, and the true has the format delete it if opening
    // fails, so it is freed either way.
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return read;
    read.rate = reader->sampleRate;
    read.bits = reader->bitsPerSample;
    read.channels = static_cast<int>(reader->numChannels);
    std::vector<int> wide(static_cast<size_t>(reader->lengthInSamples));
    int* channels[] = {wide.data(), nullptr};
    reader->read(channels, 1, 0, static_cast<int>(wide.size()), false);
    for (const int value : wide)
        read.values.push_back(value >> 16); // the reader puts the 16 bits at the top of 32
    return read;
}

// The distinct kit of the state tests alone: the demo kit's pads emptied first.
void fillDistinctKitAlone(Quarnel& processor)
{
    // Any pad left over would add a WAV file and change both the count in the message and the
    // folder listing.
    for (int slot = 0; slot < kSlotCount; ++slot)
        processor.instrument().deleteSample(slot);
    StateTestKit::fillDistinctKit(processor);
}

// The samples are all zero: the region lines depend on how many there are, since offsets and loop
// points are fractions of the length.
SfzPad padWith(int slot, int length, PadSettings settings, const juce::String& name = "Hit")
{
    SfzPad pad;
    pad.slot = slot;
    pad.name = name;
    pad.samples.assign(static_cast<size_t>(length), 0);
    pad.settings = settings;
    return pad;
}
} // namespace

// Every pad's file holds exactly the memory's values x 16, as the saved state has them.
TEST(SfzKitExport, EachPadsFileHoldsTheSavedStatesSamplesBitForBit)
{
    AudioFileFixtures::ScratchFolder scratch;
    Quarnel processor;
    fillDistinctKitAlone(processor);
    // Taken before the export, to show afterwards that it changed nothing, and also the source of
    // the reference samples below.
    const auto before = StateTestKit::stateOf(processor);
    const auto edits = processor.instrument().undoableEdits();

    const auto outcome = processor.instrument().exportKitAsSfz(scratch.file("My Kit"));
    // Stops here on failure, as the rest of the test reads the exported folder.
    ASSERT_EQ(outcome.kind, KitExport::Kind::exported) << outcome.message();
    EXPECT_EQ(outcome.message(), "Exported 5 pads as SFZ to My Kit.");
    EXPECT_EQ(StateTestKit::stateOf(processor), before) << "the kit changed";
    EXPECT_EQ(processor.instrument().undoableEdits(), edits) << "an export is no edit";

    // The samples as the saved state carries them, read back by another instrument.
    Quarnel reader;
    ASSERT_TRUE(StateTestKit::restore(reader, before));
    // The reserved characters of the first name become "_"; its last word is kept as it is.
    const auto lastWord = reader.instrument().copySlot(0).name.fromLastOccurrenceOf(" ", false, false);
    // The prefix comes from the slot: a letter for each bank of eight, then the place within it
    // from 1. Slot 17 is 2 x 8 + 1, so C2.
    const juce::StringArray expected{"A1 Kick _A_ & _B_ " + lastWord + ".wav",
                                     "A4 " + juce::String::repeatedString("n", 117) + ".wav",
                                     "B2 one.wav",
                                     "C2 full zone.wav",
                                     "D8 limits.wav",
                                     "My Kit.sfz"};
    // Sorted in a copy, because the table below finds its file names by their position in the
    // unsorted list.
    auto sorted = expected;
    sorted.sort(false);
    EXPECT_EQ(entriesBelow(scratch.file("My Kit")).joinIntoString("|"), sorted.joinIntoString("|"));

    // A slot and the index of its file in the expected names.
    const std::pair<int, int> files[] = {{0, 0}, {3, 1}, {9, 2}, {17, 3}, {31, 4}};
    for (const auto& [slot, index] : files)
    {
        SCOPED_TRACE(slot);
        const auto wav = readSixteenBit(scratch.file("My Kit").getChildFile(expected[index]));
        EXPECT_EQ(wav.rate, 26040.0);
        EXPECT_EQ(wav.bits, 16u);
        EXPECT_EQ(wav.channels, 1);
        const auto samples = reader.instrument().copySlot(slot).samples;
        // The loop below indexes both lists by the same i, so a difference in length has to end
        // the test first.
        ASSERT_EQ(wav.values.size(), samples.size());
        // A stored 1500 must read back as 24000. The loop stops at the first difference, which
        // keeps a wrong file to one message.
        for (size_t i = 0; i < samples.size(); ++i)
            if (wav.values[i] != samples[i] * 16)
            {
                ADD_FAILURE() << "sample " << i << ": " << wav.values[i] << " for " << samples[i];
                break;
            }
    }
}

// Each opcode, from the pad parameters the instrument plays with.
TEST(SfzKitExport, TheSfzMapsEachPadWithItsParameters)
{
    struct Row
    {
        const char* what;
        SfzPad pad;
        juce::StringArray lines; // the region, after its comment line
    };

    // The level stays at its default, and the expected volume of -1.9382 dB corresponds to 0.8.
    // Output 2, counted from 0, gives group 3; with off_by equal to group, pads on the same output
    // cut each other off.
    PadSettings plain;
    plain.output = 2;
    PadSettings region = plain;
    // Of 1000 samples, 0.25 gives offset 250. The end at 0.5 is sample 500, written as 499 because
    // the SFZ end is the last sample played.
    region.start = 0.25f;
    region.end = 0.5f;
    region.level = 0.5f;
    // Whole semitones go to transpose and the rest to tune in cents, cut towards zero: 5.5 gives 5
    // and 50, and -0.25 gives 0 and -25.
    region.tune = 5.5f;
    PadSettings looped = plain;
    // The last quarter of the sound repeats: 250 of 1000 samples, from 750 to 999.
    looped.loop = 0.25f;
    looped.tune = -7.0f;
    // Zero has no finite decibel value, so -144 is expected in its place.
    looped.level = 0.0f;
    // Played backwards, the sound ends at the front of the file, so the same quarter becomes
    // samples 0 to 249. The silent level is inherited from the looped pad.
    PadSettings reversed = looped;
    reversed.reverse = true;
    reversed.tune = -0.25f;
    reversed.output = 7;

    // The key is 36 plus the slot, so slot 31 expects 67.
    const Row rows[] = {
        {"as it comes",
         padWith(0, 1000, plain),
         {"<region>", "sample=A1 Hit.wav", "key=36", "volume=-1.9382", "transpose=0", "tune=0", "offset=0",
          "end=999", "loop_mode=one_shot", "group=3", "off_by=3"}},
        {"play region, level, tune up",
         padWith(9, 1000, region, "a/b:c"),
         {"<region>", "sample=B2 a_b_c.wav", "key=45", "volume=-6.0206", "transpose=5", "tune=50",
          "offset=250", "end=499", "loop_mode=one_shot", "group=3", "off_by=3"}},
        {"loop, silent, tune down",
         padWith(31, 1000, looped),
         {"<region>", "sample=D8 Hit.wav", "key=67", "volume=-144", "transpose=-7", "tune=0", "offset=0",
          "end=999", "loop_mode=loop_continuous", "loop_start=750", "loop_end=999", "group=3", "off_by=3"}},
        {"reverse loop",
         padWith(16, 1000, reversed),
         {"<region>", "sample=C1 Hit.wav", "key=52", "volume=-144", "transpose=0", "tune=-25", "offset=0",
          "end=999", "loop_mode=loop_continuous", "loop_start=0", "loop_end=249", "direction=reverse",
          "group=8", "off_by=8"}},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const auto text = sfzText({row.pad});
        // The text before the region is cut off here and checked separately below; the trim drops
        // line ends that follow the last opcode.
        const auto regionText = text.fromFirstOccurrenceOf("<region>", true, false).trim();
        EXPECT_EQ(juce::StringArray::fromLines(regionText), row.lines);
        EXPECT_TRUE(text.contains("without interpolation")) << "what SFZ cannot carry is said";
        EXPECT_TRUE(text.contains("output filters"));
        EXPECT_TRUE(text.contains("decay " + juce::String(row.pad.settings.decay)));
    }
}

// A bad target leaves nothing behind and the kit as it was.
TEST(SfzKitExport, ABadTargetLeavesNothingBehind)
{
    AudioFileFixtures::ScratchFolder scratch;
    Quarnel processor;
    fillDistinctKitAlone(processor);
    const auto before = StateTestKit::stateOf(processor);
    scratch.file("taken").createDirectory();
    scratch.file("taken/mine.txt").replaceWithText("keep me");
    scratch.file("a-file").replaceWithText("a file");
    // The listing every row must return to, taken once the folder and files that stand in the way
    // exist.
    const auto entries = entriesBelow(scratch.folder);

    struct Row
    {
        const char* what;
        juce::File target;
        KitExport::Kind kind;
        int failingWrite; // the write that finds the disk full; -1 for none
    };
    // Writes count from 0 and the kit has five pads, so write 5 is the .sfz, after WAV files 0 to
    // 4. Both full-disk rows use the same target: if the first left its folder behind, the second
    // would report folderExists instead.
    const Row rows[] = {
        {"an existing folder", scratch.file("taken"), KitExport::Kind::folderExists, -1},
        {"an existing file", scratch.file("a-file"), KitExport::Kind::folderExists, -1},
        {"under a file", scratch.file("a-file/kit"), KitExport::Kind::unwritable, -1},
        {"where nothing may be made", juce::File("/proc/ostravel-kit"), KitExport::Kind::unwritable, -1},
        {"a name too long", scratch.file(juce::String::repeatedString("k", 256)), KitExport::Kind::badName,
         -1},
        {"a full disk at the first file", scratch.file("kit"), KitExport::Kind::unwritable, 0},
        {"a full disk at the .sfz", scratch.file("kit"), KitExport::Kind::unwritable, 5},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        int writes = 0;
        const auto outcome = processor.instrument().exportKitAsSfz(
            row.target,
            [&](const juce::File& file, const juce::MemoryBlock& data)
            {
                // Half the data is really written before the failure is reported, so the export
                // has a partial file to remove and not just an empty folder.
                if (writes++ == row.failingWrite)
                {
                    // A short write, as on a full disk.
                    file.replaceWithData(data.getData(), data.getSize() / 2);
                    return false;
                }
                return file.replaceWithData(data.getData(), data.getSize());
            });
        EXPECT_EQ(outcome.kind, row.kind) << outcome.message();
        EXPECT_EQ(entriesBelow(scratch.folder).joinIntoString("|"), entries.joinIntoString("|"))
            << "something was left behind";
        // The listing compares names alone, so the contents of the user's file are checked too.
        EXPECT_EQ(scratch.file("taken/mine.txt").loadFileAsString(), "keep me");
        EXPECT_EQ(StateTestKit::stateOf(processor), before) << "the kit changed";
    }
    EXPECT_FALSE(juce::File("/proc/ostravel-kit").exists());

    // With no pads at all the result is emptyKit, even though the target name is free.
    EXPECT_EQ(writeSfzFolder({}, scratch.file("kit"), {}), KitExport::Kind::emptyKit);
    EXPECT_EQ(processor.instrument().exportKitAsSfz(scratch.file("taken")).message(),
              "taken exists already: choose a new folder name.");
}
} // namespace ostravel
