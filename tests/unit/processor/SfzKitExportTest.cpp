#include <iostream>

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/PadName.h"
#include "engine/PlayRange.h"
#include "kits/ForeignKitLoad.h"
#include "kits/SfzKitFolder.h"
#include "memory/MemoryFormat.h"
#include "processor/parameters/ParameterLayout.h"
#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"
#include "support/StandaloneInstrument.h"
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

SixteenBitFile readSixteenBit(const juce::File& file)
{
    SixteenBitFile read;
    juce::WavAudioFormat format;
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
void fillDistinctKitAlone(Instrument& instrument)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        instrument.kit().deleteSample(slot);
    StateTestKit::fillDistinctKit(instrument);
}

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
    StandaloneInstrument instrument;
    fillDistinctKitAlone(*instrument);
    const auto before = StateTestKit::stateOf(*instrument);
    const auto edits = instrument->edits().undoableEdits();

    const auto outcome = instrument->exports().exportKitAsSfz(scratch.file("My Kit"));
    ASSERT_EQ(outcome.kind, KitExportOutcome::Kind::exported) << outcome.message();
    EXPECT_EQ(outcome.message(), "Exported 5 pads as SFZ to My Kit.");
    EXPECT_EQ(StateTestKit::stateOf(*instrument), before) << "the kit changed";
    EXPECT_EQ(instrument->edits().undoableEdits(), edits) << "an export is no edit";

    // The samples as the saved state carries them, read back by another instrument.
    StandaloneInstrument reader;
    ASSERT_TRUE(StateTestKit::restore(*reader, before));
    // The reserved characters of the first name become "_"; its last word is kept as it is.
    const auto lastWord = reader->kit().copySlot(0).name.fromLastOccurrenceOf(" ", false, false);
    const juce::StringArray expected{"A1 Kick _A_ & _B_ " + lastWord + ".wav",
                                     "A4 " + juce::String::repeatedString("n", 117) + ".wav",
                                     "B2 one.wav",
                                     "C2 full zone.wav",
                                     "D8 limits.wav",
                                     "My Kit.sfz"};
    auto sorted = expected;
    sorted.sort(false);
    EXPECT_EQ(entriesBelow(scratch.file("My Kit")).joinIntoString("|"), sorted.joinIntoString("|"));

    const std::pair<int, int> files[] = {{0, 0}, {3, 1}, {9, 2}, {17, 3}, {31, 4}};
    for (const auto& [slot, index] : files)
    {
        SCOPED_TRACE(slot);
        const auto wav = readSixteenBit(scratch.file("My Kit").getChildFile(expected[index]));
        EXPECT_EQ(wav.rate, 26040.0);
        EXPECT_EQ(wav.bits, 16u);
        EXPECT_EQ(wav.channels, 1);
        const auto samples = reader->kit().copySlot(slot).samples;
        ASSERT_EQ(wav.values.size(), samples.size());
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

    PadSettings plain;
    plain.output = 2;
    PadSettings region = plain;
    region.start = 0.25f;
    region.end = 0.5f;
    region.level = 0.5f;
    region.tune = 5.5f;
    PadSettings looped = plain;
    looped.loop = 0.25f;
    looped.tune = -7.0f;
    looped.level = 0.0f;
    PadSettings reversed = looped;
    reversed.reverse = true;
    reversed.tune = -0.25f;
    reversed.output = 7;
    PadSettings full = plain;
    full.level = 1.0f;

    const Row rows[] = {
        {"as it comes",
         padWith(0, 1000, plain),
         {"<region>", "sample=A1 Hit.wav", "region_label=Hit", "key=36", "volume=0", "transpose=0", "tune=0",
          "offset=0", "end=999", "loop_mode=one_shot", "output=2", "group=3", "off_by=3"}},
        {"play region, level, tune up",
         padWith(9, 1000, region, "a/b:c"),
         {"<region>", "sample=B2 a_b_c.wav", "region_label=a/b:c", "key=45", "volume=-4.0824", "transpose=5",
          "tune=50", "offset=250", "end=499", "loop_mode=one_shot", "output=2", "group=3", "off_by=3"}},
        {"loop, silent, tune down",
         padWith(31, 1000, looped),
         {"<region>", "sample=D8 Hit.wav", "region_label=Hit", "key=67", "volume=-144", "transpose=-7",
          "tune=0", "offset=0", "end=999", "loop_mode=loop_continuous", "loop_start=750", "loop_end=999",
          "output=2", "group=3", "off_by=3"}},
        {"reverse loop",
         padWith(16, 1000, reversed),
         {"<region>", "sample=C1 Hit.wav", "region_label=Hit", "key=52", "volume=-144", "transpose=0",
          "tune=-25", "offset=0", "end=999", "loop_mode=loop_continuous", "loop_start=0", "loop_end=249",
          "direction=reverse", "output=7", "group=8", "off_by=8"}},
        // The label keeps what an SFZ value can hold; the file name what a file system can.
        {"a name an SFZ value cannot hold as it is",
         padWith(1, 1000, full, "Hat=open <L>//\nb "),
         {"<region>", "sample=A2 Hat-open _L____b.wav", "region_label=Hat-open (L)/ b", "key=37",
          "volume=1.9382", "transpose=0", "tune=0", "offset=0", "end=999", "loop_mode=one_shot", "output=2",
          "group=3", "off_by=3"}},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const auto text = sfzText({row.pad});
        const auto regionText = text.fromFirstOccurrenceOf("<region>", true, false).trim();
        EXPECT_EQ(juce::StringArray::fromLines(regionText).joinIntoString("|"),
                  row.lines.joinIntoString("|"));
        EXPECT_TRUE(text.contains("without interpolation")) << "what SFZ cannot carry is said";
        EXPECT_TRUE(text.contains("output filters"));
        EXPECT_TRUE(text.contains("decay " + juce::String(row.pad.settings.decay)));
    }
}

// A bad target leaves nothing behind and the kit as it was.
TEST(SfzKitExport, ABadTargetLeavesNothingBehind)
{
    AudioFileFixtures::ScratchFolder scratch;
    StandaloneInstrument instrument;
    fillDistinctKitAlone(*instrument);
    const auto before = StateTestKit::stateOf(*instrument);
    scratch.file("taken").createDirectory();
    scratch.file("taken/mine.txt").replaceWithText("keep me");
    scratch.file("a-file").replaceWithText("a file");
    const auto entries = entriesBelow(scratch.folder);

    struct Row
    {
        const char* what;
        juce::File target;
        KitExportOutcome::Kind kind;
        int failingWrite; // the write that finds the disk full; -1 for none
    };
    const Row rows[] = {
        {"an existing folder", scratch.file("taken"), KitExportOutcome::Kind::folderExists, -1},
        {"an existing file", scratch.file("a-file"), KitExportOutcome::Kind::folderExists, -1},
        {"under a file", scratch.file("a-file/kit"), KitExportOutcome::Kind::unwritable, -1},
        {"where nothing may be made", juce::File("/proc/ostravel-kit"), KitExportOutcome::Kind::unwritable,
         -1},
        {"a name too long", scratch.file(juce::String::repeatedString("k", 256)),
         KitExportOutcome::Kind::badName, -1},
        {"a full disk at the first file", scratch.file("kit"), KitExportOutcome::Kind::unwritable, 0},
        {"a full disk at the .sfz", scratch.file("kit"), KitExportOutcome::Kind::unwritable, 5},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        int writes = 0;
        const auto outcome = instrument->exports().exportKitAsSfz(
            row.target,
            [&](const juce::File& file, const juce::MemoryBlock& data)
            {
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
        EXPECT_EQ(scratch.file("taken/mine.txt").loadFileAsString(), "keep me");
        EXPECT_EQ(StateTestKit::stateOf(*instrument), before) << "the kit changed";
    }
    EXPECT_FALSE(juce::File("/proc/ostravel-kit").exists());

    EXPECT_EQ(writeSfzFolder({}, scratch.file("kit"), {}), KitExportOutcome::Kind::emptyKit);
    EXPECT_EQ(instrument->exports().exportKitAsSfz(scratch.file("taken")).message(),
              "taken exists already: choose a new folder name.");
}

// Opened back with the SFZ reader, the exported folder fills the same pads with the same names,
// level, tune, output, reverse and loop. The play region comes back as the whole of a shorter
// sound: the reader imports only the frames from `offset` to `end`, so the pad plays the same
// frames from its start to its end (and the same loop), while what lay outside the region stays
// behind. Each sound is exactly the import's conversion of those frames, whose anti-alias filter
// (11 kHz, at the file's own 26040 Hz) is all that sets it apart from the memory's values; the
// worst difference is printed. Decay is not in SFZ: it stays the reopening instrument's own.
TEST(SfzKitExport, OpenedBackTheFolderFillsTheSamePads)
{
    const juce::File debianKit{"/usr/share/hydrogen/data/drumkits/GMRockKit"};
    ASSERT_TRUE(debianKit.isDirectory()) << "hydrogen-drumkits is installed by scripts/install-packages.sh";
    InstrumentRig original;
    original.prepare();
    ASSERT_TRUE(original.instrument().kit().openForeignKit(debianKit).opened());

    using Member = ParameterIds::PadMember;
    struct Row
    {
        int slot;
        const char* name; // nullptr: the kit's own
        float level, tune, start, end, loop;
        bool reverse;
        int output; // 1..8
    };
    const Row rows[] = {
        {0, nullptr, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false, 1},
        {1, "Stick: rim/side \"A\" & co", 0.35f, 3.25f, 0.0f, 1.0f, 0.0f, false, 2},
        {2, nullptr, 0.8f, -5.5f, 0.2f, 0.7f, 0.0f, false, 3}, // a play region
        // slot 3 left empty between them
        {4, nullptr, 0.05f, 7.0f, 0.0f, 1.0f, 0.25f, false, 3}, // a loop, on slot 2's output
        {5, nullptr, 0.0f, -7.0f, 0.1f, 0.9f, 0.0f, true, 5},   // silent, a reversed region
        {6, nullptr, 0.6f, -0.01f, 0.3f, 0.95f, 0.5f, true, 6}, // a reversed loop in a region
        {9, nullptr, 0.8f, 0.0f, 0.0f, 1.0f, 1.0f, false, 8},   // the whole sound looping
    };
    // The names first: the kit with them is restored, which puts back the parameters as saved.
    KitDocument named(original.instrument());
    for (const auto& row : rows)
        if (row.name != nullptr)
        {
            const auto& kept = named.slot(row.slot);
            named.place(row.slot, kept.samples, row.name, kept.zone);
        }
    named.restoreInto(original.instrument());

    std::array<bool, kSlotCount> filled{};
    for (const auto& row : rows)
    {
        ASSERT_FALSE(original.instrument().kit().copySlot(row.slot).isEmpty()) << row.slot;
        filled[static_cast<size_t>(row.slot)] = true;
        const std::pair<Member, float> values[] = {{Member::level, row.level},
                                                   {Member::tune, row.tune},
                                                   {Member::start, row.start},
                                                   {Member::end, row.end},
                                                   {Member::loop, row.loop},
                                                   {Member::reverse, row.reverse ? 1.0f : 0.0f},
                                                   {Member::out, static_cast<float>(row.output)}};
        for (const auto& [member, value] : values)
            original.instrument().parameters().setWithGesture(padParameterId(row.slot, member), value);
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!filled[static_cast<size_t>(slot)])
            original.instrument().kit().deleteSample(slot);

    AudioFileFixtures::ScratchFolder scratch;
    const auto folder = scratch.file("Round Trip");
    ASSERT_TRUE(original.instrument().exports().exportKitAsSfz(folder).written());

    InstrumentRig reopened;
    reopened.prepare();
    const auto report = reopened.instrument().kit().openForeignKit(folder.getChildFile("Round Trip.sfz"));
    ASSERT_TRUE(report.opened()) << report.message();
    EXPECT_EQ(report.message(), "Opened Round Trip (SFZ): 7 pads.") << "nothing left out or cut";

    const auto value = [](InstrumentRig& rig, int slot, Member member)
    { return rig.instrument().parameters().value(padParameterId(slot, member)); };
    int worst = 0;
    juce::StringArray differences; // each pad's worst
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        SCOPED_TRACE(padName(slot));
        const auto before = original.instrument().kit().copySlot(slot);
        const auto after = reopened.instrument().kit().copySlot(slot);
        if (before.isEmpty())
        {
            EXPECT_TRUE(after.isEmpty());
            continue;
        }
        EXPECT_EQ(after.name, before.name);
        for (const auto member : {Member::level, Member::tune, Member::out, Member::reverse})
            EXPECT_EQ(value(reopened, slot, member), value(original, slot, member))
                << padParameterId(slot, member);

        const auto region =
            computePlayRange(value(original, slot, Member::start), value(original, slot, Member::end),
                             value(original, slot, Member::loop), static_cast<int>(before.samples.size()));
        EXPECT_EQ(value(reopened, slot, Member::start), 0.0f);
        EXPECT_EQ(value(reopened, slot, Member::end), 1.0f);
        const auto again = computePlayRange(0.0f, 1.0f, value(reopened, slot, Member::loop),
                                            static_cast<int>(after.samples.size()));
        EXPECT_EQ(again.end, region.end - region.start) << "the same frames play";
        EXPECT_EQ(again.loopLength, region.loopLength) << "the same frames loop";

        // The region's memory values as the 16-bit file holds them, through the import.
        std::vector<float> file;
        for (int i = region.start; i < region.end; ++i)
            file.push_back(static_cast<float>(before.samples[static_cast<size_t>(i)]) / 2048.0f);
        EXPECT_EQ(after.samples, convertToMemory(file, kMemoryRate, 1.0, 1.0));
        int padWorst = 0;
        for (size_t i = 0; i < std::min(file.size(), after.samples.size()); ++i)
            padWorst = std::max(
                padWorst, std::abs(after.samples[i] - before.samples[static_cast<size_t>(region.start) + i]));
        differences.add(padName(slot) + " " + before.name + " " + juce::String(padWorst));
        worst = std::max(worst, padWorst);
    }
    std::cout << "Worst sample difference after the round trip: " << worst
              << " of 2048 (12-bit steps); by pad: " << differences.joinIntoString(", ") << "\n";
}
} // namespace ostravel
