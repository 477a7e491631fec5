/*
 * Checks what importing an audio file into a kit slot stores, what message it returns and what it
 * leaves alone. The tests write a real file into a scratch folder, call importAudioFile on a slot,
 * then compare the message, the stored values, the zone and the slot's region parameters with
 * expectations. One fixture template serves two rigs: the bare instrument, and a processor whose
 * parameter gestures are logged. The expected lengths rest on one rate: at speed 1 a second of
 * audio becomes 26040 values, so 2.5 seconds fill 65100.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/fsuid.h>

#include "memory/MemoryFormat.h"
#include "support/AudioFileFixtures.h"
#include "support/GestureLog.h"
#include "support/InstrumentRig.h"
#include "support/ProcessorRig.h"
#include "support/StateTestKit.h"

namespace ostravel
{

using AudioFileFixtures::Kind;

namespace
{
// The tests compare whole messages, so any change of wording in the import has to be repeated in
// these three strings.
const juce::String kUnreadable =
    "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64.";
const juce::String kEmpty = "Audio file is empty.";
// This is also the answer when a file converts to no values at all, as the single-frame case below
// expects.
const juce::String kNoZone = "No single 2.5s zone has enough free memory. Trim or delete another sample.";

// Everything an import may change about one slot.
struct SlotState
{
    std::vector<int16_t> samples;
    juce::String name;
    int zone = -1;
    float start = 0.0f;
    float end = 0.0f;
    float loop = 0.0f;

    // Floats are compared exactly on purpose: a refused import must leave the parameters
    // untouched, not merely close to their old values.
    bool operator==(const SlotState& other) const
    {
        return samples == other.samples && name == other.name && zone == other.zone && start == other.start &&
               end == other.end && loop == other.loop;
    }
};

// Rig must offer instrument(), prepare() and render(blocks). The tests reach the instrument
// through the reference below, so the same helpers work whether or not a processor surrounds it.
template <typename Rig>
class ImportFixture : public testing::Test
{
protected:
    // Has to stay the first member: instrument is a reference obtained from it, and members are
    // initialised in order of declaration.
    Rig rig;
    Instrument& instrument = rig.instrument();
    AudioFileFixtures::ScratchFolder scratch;

    void SetUp() override { rig.prepare(); }

    static juce::String pad(int slot, const char* member) { return "p" + juce::String(slot) + "_" + member; }

    // Takes fractions of the sample. Tests choose values other than 0, 1 and 0, since those are
    // what a successful import writes and would hide a reset.
    void setRegion(int slot, float start, float end, float loop)
    {
        instrument.parameters().setWithGesture(pad(slot, "start"), start);
        instrument.parameters().setWithGesture(pad(slot, "end"), end);
        instrument.parameters().setWithGesture(pad(slot, "loop"), loop);
    }

    // Gathers the slot's audio, name and zone from the kit and its region from the parameters, so
    // one comparison before and after an import covers both places.
    SlotState slotState(int slot) const
    {
        const auto& s = instrument.kit().copySlot(slot);
        return {s.samples,
                s.name,
                s.zone,
                instrument.parameters().value(pad(slot, "start")),
                instrument.parameters().value(pad(slot, "end")),
                instrument.parameters().value(pad(slot, "loop"))};
    }

    // Returns a separate vector, so a result kept in a variable survives a later import into the
    // same slot.
    std::vector<int16_t> samplesOf(int slot) const { return instrument.kit().copySlot(slot).samples; }

    // Every slot empty but the fillers.
    void occupyOnly(std::initializer_list<StateTestKit::Filler> fillers)
    {
        // The document starts from the instrument's present state, is emptied and filled, and only
        // restoreInto makes the result take effect. Parameters a test needs are set after this.
        KitDocument kit(instrument);
        StateTestKit::placeFillers(kit.emptyAll(), fillers).restoreInto(instrument);
    }

    // Pads played as the panel plays them: each starts its voice in the next block.
    void play(std::initializer_list<int> slots)
    {
        // Queuing alone starts nothing. The hits are taken up by the audio block rendered after
        // the loop, so all the voices start together.
        for (const int slot : slots)
            instrument.audio().queuePadHit(slot, 1.0f);
        rig.render(1);
    }

    // Calls value once for each frame index and writes the results as the file's single channel.
    // The rate affects only the file, so value must use the same rate itself if it produces a
    // pitch.
    juce::File writeMono(Kind kind, const juce::String& name, double rate, int frames,
                         const std::function<float(int)>& value)
    {
        return AudioFileFixtures::write(
            scratch, kind, name, rate,
            AudioFileFixtures::makeAudio(1, frames, [&](int, int i) { return value(i); }));
    }
};

// An import on the instrument alone.
using SampleImportTest = ImportFixture<InstrumentRig>;

class SampleImportFormatTest : public SampleImportTest, public testing::WithParamInterface<Kind>
{
};

// An import in the framework's processor, for the parameter gestures a host sees.
class SampleImportInTheShell : public ImportFixture<ProcessorRig>
{
protected:
    // Built after the base class, so the rig's processor already exists, but before SetUp runs.
    // The log can therefore hold events from preparation until it is cleared.
    GestureLog log{rig.processor};

    // Hides the base version, which is not virtual. Setting the region makes gestures of its own,
    // and clearing the log afterwards leaves only what the import causes.
    void setRegion(int slot, float start, float end, float loop)
    {
        ImportFixture::setRegion(slot, start, end, loop);
        log.events.clear();
    }
};

} // namespace

// The same slot is imported into again and again, so each pass also shows that a new sample fully
// replaces a longer or shorter one.
TEST_P(SampleImportFormatTest, StoresAOneSecondFileAtTheLengthsOfEachSpeed)
{
    const Kind kind = GetParam();
    const auto file = writeMono(kind, "one second", 44100.0, 44100,
                                [](int i) { return AudioFileFixtures::sine(i, 220.0, 44100.0, 0.5f); });
    ASSERT_TRUE(file.existsAsFile());
    const juce::String expected =
        juce::String("Imported one second") + AudioFileFixtures::extensionOf(kind) + ".";

    // Length is inversely proportional to speed: one second gives 26040 values at speed 1, 26040 /
    // 2 = 13020 at speed 2 and 26040 / 0.5 = 52080 at half speed.
    const struct
    {
        float speed;
        size_t stored;
    } cases[] = {{1.0f, 26040}, {2.0f, 13020}, {0.5f, 52080}};
    for (const auto& c : cases)
    {
        instrument.parameters().setWithGesture("speed", c.speed);
        EXPECT_EQ(instrument.kit().importAudioFile(12, file).message(), expected) << "speed " << c.speed;
        EXPECT_EQ(samplesOf(12).size(), c.stored) << "speed " << c.speed;
        EXPECT_EQ(instrument.kit().copySlot(12).name, "one second");
    }

    // What is stored is the file's audio: a 220 Hz sine of half scale.
    instrument.parameters().setWithGesture("speed", 1.0f);
    // The loop ended at half speed with 52080 values stored, so the file is imported once more to
    // get the 26040 that the index range below expects.
    instrument.kit().importAudioFile(12, file).message();
    int peak = 0;
    // Looks at the second half of the sound only. That spans 110 cycles of the sine, enough to
    // meet its peaks.
    for (size_t i = 13020; i < 26040; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samplesOf(12)[i])));
    // Half of full scale is 0.5 x 2048 = 1024. The margin leaves room for resampling and for Ogg,
    // which does not reproduce samples exactly.
    EXPECT_NEAR(peak, 1024, 25);
}

TEST_P(SampleImportFormatTest, TrimsATenSecondFileToOneZoneAndSaysSo)
{
    const Kind kind = GetParam();
    // Ten seconds would need 260400 values at speed 1, four times what a zone can take, so the
    // import has to cut the file to 2.5 x 26040 = 65100.
    const auto file = writeMono(kind, "ten seconds", 48000.0, 480000,
                                [](int i) { return AudioFileFixtures::sine(i, 100.0, 48000.0, 0.25f); });
    ASSERT_TRUE(file.existsAsFile());

    EXPECT_EQ(instrument.kit().importAudioFile(20, file).message(), juce::String("Imported ten seconds") +
                                                                        AudioFileFixtures::extensionOf(kind) +
                                                                        " (trimmed to 2.5s capture limit).");
    EXPECT_EQ(samplesOf(20).size(), 65100u);
}

// The last argument turns each kind into a test name. GoogleTest needs these to be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(EveryFormat, SampleImportFormatTest,
                         testing::Values(Kind::wav16, Kind::wav24, Kind::wavFloat, Kind::aiff, Kind::flac,
                                         Kind::ogg),
                         [](const auto& param) { return AudioFileFixtures::identifierOf(param.param); });

TEST_F(SampleImportTest, AStereoFileWithASilentRightChannelIsStoredAtHalfTheLevelOfItsLeft)
{
    // A float file keeps these values without rounding them to integers, which the exact
    // comparison with convertToMemory below depends on.
    const auto left = [](int i) { return AudioFileFixtures::sine(i, 330.0, 48000.0, 0.8f); };
    const auto stereo = AudioFileFixtures::write(
        scratch, Kind::wavFloat, "stereo", 48000.0,
        AudioFileFixtures::makeAudio(2, 24000, [&](int c, int i) { return c == 0 ? left(i) : 0.0f; }));
    const auto mono = writeMono(Kind::wavFloat, "mono", 48000.0, 24000, left);

    ASSERT_EQ(instrument.kit().importAudioFile(9, stereo).message(), "Imported stereo.wav.");
    ASSERT_EQ(instrument.kit().importAudioFile(10, mono).message(), "Imported mono.wav.");

    std::vector<float> halved(24000);
    for (int i = 0; i < 24000; ++i)
        halved[static_cast<size_t>(i)] = left(i) / 2.0f;
    // The expected values come from converting the halved left channel directly, so this test
    // checks the mixing down of channels and not the conversion itself.
    EXPECT_EQ(samplesOf(9), convertToMemory(halved, 48000.0, 1.0, 1.0));

    int stereoPeak = 0;
    int monoPeak = 0;
    for (size_t i = 0; i < samplesOf(9).size(); ++i)
    {
        stereoPeak = std::max(stereoPeak, std::abs(static_cast<int>(samplesOf(9)[i])));
        monoPeak = std::max(monoPeak, std::abs(static_cast<int>(samplesOf(10)[i])));
    }
    // Both files have 24000 frames and so give equally long samples. One unit of rounding in the
    // stereo peak counts twice after doubling, hence the margin of 2.
    EXPECT_NEAR(stereoPeak * 2, monoPeak, 2);
    EXPECT_NEAR(monoPeak, 0.8 * 2048, 20);
}

// The expected mix peaks at no more than 0.6 / 2 + 0.3 / 2 = 0.45, so it never clips and a wrong
// weight cannot hide behind the limit.
TEST_F(SampleImportTest, AFourChannelFileUsesOnlyItsFirstTwoChannelsEachWeightedHalf)
{
    const auto channel = [](int c, int i)
    {
        switch (c)
        {
            case 0:
                return AudioFileFixtures::sine(i, 200.0, 48000.0, 0.6f);
            case 1:
                return AudioFileFixtures::sine(i, 500.0, 48000.0, 0.3f);
            default:
                return 1.0f; // loud enough to show if it leaked in
        }
    };
    const auto file = AudioFileFixtures::write(scratch, Kind::wavFloat, "quad", 48000.0,
                                               AudioFileFixtures::makeAudio(4, 14400, channel));
    ASSERT_EQ(instrument.kit().importAudioFile(4, file).message(), "Imported quad.wav.");

    std::vector<float> expected(14400);
    for (int i = 0; i < 14400; ++i)
        expected[static_cast<size_t>(i)] = (0.0f + channel(0, i) / 2.0f) + channel(1, i) / 2.0f;
    EXPECT_EQ(samplesOf(4), convertToMemory(expected, 48000.0, 1.0, 1.0));
    // 14400 frames at 48 kHz are 0.3 seconds, and 0.3 x 26040 = 7812.
    EXPECT_EQ(samplesOf(4).size(), 7812u);
}

// The gain must act before the limit does: a full-scale file is pushed past the rails at +6 dB,
// yet comes out at about half height at -6 dB.
TEST_F(SampleImportTest, InputGainScalesTheFileAndClipsOnlyAtTheQuantisation)
{
    const auto file = writeMono(Kind::wav24, "full scale", 48000.0, 48000,
                                [](int i) { return AudioFileFixtures::sine(i, 100.0, 48000.0, 1.0f); });

    instrument.parameters().setWithGesture("input", 6.0f);
    ASSERT_EQ(instrument.kit().importAudioFile(14, file).message(), "Imported full scale.wav.");
    const auto louder = samplesOf(14);
    const auto [low, high] = std::minmax_element(louder.begin(), louder.end());
    // Stored values span a signed 12-bit range, which reaches one step further down than up.
    EXPECT_EQ(*high, 2047);
    EXPECT_EQ(*low, -2048);
    const auto clipped =
        std::count_if(louder.begin(), louder.end(), [](int16_t v) { return v == 2047 || v == -2048; });
    EXPECT_GT(clipped, 1000); // +6 dB holds a full-scale sine at the rails for a third of each cycle

    instrument.parameters().setWithGesture("input", -6.0f);
    ASSERT_EQ(instrument.kit().importAudioFile(14, file).message(), "Imported full scale.wav.");
    const auto quieter = samplesOf(14);
    // A gain of -6 dB is about 0.501, so the peak should lie near 2048 x 0.501 = 1026.
    EXPECT_NEAR(*std::max_element(quieter.begin(), quieter.end()),
                2048 * juce::Decibels::decibelsToGain(-6.0f), 12);
}

TEST_F(SampleImportInTheShell, ASuccessfulImportResetsTheRegionOfThatSlotOnlyAsThreeGestures)
{
    setRegion(6, 0.2f, 0.7f, 0.4f);
    setRegion(7, 0.3f, 0.6f, 0.5f);
    instrument.parameters().setWithGesture("p6_level", 0.33f);
    instrument.parameters().setWithGesture("p6_tune", -2.0f);
    instrument.parameters().setWithGesture("p6_reverse", 1.0f);
    // The three settings just above are logged as gestures too, so the log is cleared again before
    // the import.
    log.events.clear();
    const auto file =
        writeMono(Kind::wav16, "hit", 48000.0, 4800, [](int i) { return i < 100 ? 0.5f : 0.0f; });

    ASSERT_EQ(instrument.kit().importAudioFile(6, file).message(), "Imported hit.wav.");

    // The comparison covers order as well as content: each parameter's gesture is closed before
    // the next one begins, in the order start, end, loop.
    EXPECT_EQ(log.events, juce::StringArray({"begin p6_start", "value p6_start", "end p6_start",
                                             "begin p6_end", "value p6_end", "end p6_end", "begin p6_loop",
                                             "value p6_loop", "end p6_loop"}));
    EXPECT_EQ(instrument.parameters().value("p6_start"), 0.0f);
    EXPECT_EQ(instrument.parameters().value("p6_end"), 1.0f);
    EXPECT_EQ(instrument.parameters().value("p6_loop"), 0.0f);
    // Level, tune and reverse belong to the pad and not to the old sample's region, so they must
    // survive. Slot 7 shows that a neighbour's region does too.
    EXPECT_FLOAT_EQ(instrument.parameters().value("p6_level"), 0.33f);
    EXPECT_FLOAT_EQ(instrument.parameters().value("p6_tune"), -2.0f);
    EXPECT_EQ(instrument.parameters().value("p6_reverse"), 1.0f);
    EXPECT_FLOAT_EQ(instrument.parameters().value("p7_start"), 0.3f);
    EXPECT_EQ(instrument.kit().copySlot(6).name, "hit");
}

// Zone 3 has 65100 - 65000 = 100 values free. Slot 17 gives back its own 5000, which makes 5100,
// so the new 4882 values fit and the sample stays there even though zone 2 is empty.
TEST_F(SampleImportTest, ImportStopsEveryVoiceAndReplacesTheSlotInItsOwnZoneWhenItFits)
{
    // Slots 16 and 17 on outputs 1 and 2, slots 2 to 7 on outputs 3 to 8: every voice sounds.
    occupyOnly({{16, 3, 60000},
                {17, 3, 5000},
                {2, 0, 1000},
                {3, 0, 1000},
                {4, 0, 1000},
                {5, 0, 1000},
                {6, 1, 1000},
                {7, 1, 1000}});
    play({16, 17, 2, 3, 4, 5, 6, 7});
    // Without this check the last loop would also pass if the voices had never started.
    for (const auto& voice : instrument.audio().copyVoices())
        ASSERT_TRUE(voice.active);
    const auto file = writeMono(Kind::wav16, "short", 48000.0, 9000, [](int i) { return (i % 50) / 100.0f; });

    ASSERT_EQ(instrument.kit().importAudioFile(17, file).message(), "Imported short.wav.");
    EXPECT_EQ(samplesOf(17).size(), 4882u); // 9000 x 26040 / 48000 = 4882.5
    EXPECT_EQ(instrument.kit().copySlot(17).zone, 3);
    for (const auto& voice : instrument.audio().copyVoices())
        EXPECT_FALSE(voice.active);
}

TEST_F(SampleImportInTheShell, WhenNoZoneHasRoomTheSlotKeepsItsSampleAndSettings)
{
    // Zone 0 holds 64950 + 50; the target's own 50 values do not make room for 26040 more.
    occupyOnly({{24, 0, 64950}, {25, 1, 65000}, {26, 2, 65000}, {27, 3, 65000}, {28, 0, 50}});
    // Comes after occupyOnly, because it also empties the log that is checked at the end.
    setRegion(28, 0.1f, 0.8f, 0.3f);
    const auto before = slotState(28);
    // One second at speed 1 needs 26040 values, while zone 0 could offer 100 + 50 and the other
    // zones 100 each.
    const auto file =
        writeMono(Kind::flac, "too long", 44100.0, 44100, [](int i) { return (i % 7) / 10.0f; });

    EXPECT_EQ(instrument.kit().importAudioFile(28, file).message(), kNoZone);
    EXPECT_EQ(slotState(28), before);
    EXPECT_TRUE(log.events.isEmpty());
    // Unchanged totals show that the refused import neither freed the old sample nor left a partly
    // placed new one.
    for (int zone = 0; zone < 4; ++zone)
        EXPECT_EQ(instrument.kit().zoneUsage(zone), 65000);
}

TEST_F(SampleImportTest, NamesWithSpacesAndNonAsciiLettersAreKept)
{
    // The letters are spelled as UTF-8 bytes. A hex escape takes in every hex digit after it, so a
    // letter from a to f straight after one would become part of it.
    for (const char* utf8 :
         {"Kick 01 dry.wav", "Sn\xc3\xa4re \xce\xa9mega \xe9\xbc\x93.wav", "  leading.aiff"})
    {
        const juce::String fileName = juce::String::fromUTF8(utf8);
        const Kind kind = fileName.endsWith(".aiff") ? Kind::aiff : Kind::wav16;
        const auto file = AudioFileFixtures::write(
            scratch, kind, fileName, 48000.0,
            AudioFileFixtures::makeAudio(1, 2400, [](int, int i) { return i % 2 ? 0.25f : -0.25f; }));
        ASSERT_TRUE(file.existsAsFile()) << utf8;
        EXPECT_EQ(instrument.kit().importAudioFile(11, file).message(), "Imported " + fileName + ".");
        // Only the last extension is dropped; leading and inner spaces stay part of the slot's
        // name.
        EXPECT_EQ(instrument.kit().copySlot(11).name, fileName.upToLastOccurrenceOf(".", false, false));
        EXPECT_EQ(samplesOf(11).size(), 1302u);
    }
}

// However many frames a header claims, one zone's worth of memory time is read.
TEST_F(SampleImportTest, AHeaderClaimingBillionsOfFramesImportsAtMostOneZone)
{
    // At speed 2 a zone lasts for five seconds of the file, 65100 / 13020, which is 240000 frames
    // at 48 kHz and far below what the header claims.
    const auto file =
        scratch.writeBytes("liar.wav", AudioFileFixtures::wavWithHeader(2, 48000, 16, 0xfffffff0u, 100));
    instrument.parameters().setWithGesture("speed", 2.0f);
    EXPECT_EQ(instrument.kit().importAudioFile(3, file).message(),
              "Imported liar.wav (trimmed to 2.5s capture limit).");
    EXPECT_EQ(samplesOf(3).size(), 65100u);

    // AIFF sizes are signed: about two billion 8-bit mono frames is the most a header can claim.
    const auto aiff = scratch.writeBytes(
        "liar.aiff", AudioFileFixtures::aiffWithHeader(1, 8, 0x7fffffffu, 0x7fff0000u, 100));
    // At half speed the zone is full after 65100 / 52080 = 1.25 seconds, so the limit on what is
    // read has to follow the speed.
    instrument.parameters().setWithGesture("speed", 0.5f);
    EXPECT_EQ(instrument.kit().importAudioFile(4, aiff).message(),
              "Imported liar.aiff (trimmed to 2.5s capture limit).");
    EXPECT_EQ(samplesOf(4).size(), 65100u);
}

namespace
{
// A file a user might drop that cannot become a sample.
struct BadInput
{
    const char* what;
    // Creates the file only when its case runs, and returns the path to import, which may also be
    // a directory or name nothing at all.
    std::function<juce::File(const AudioFileFixtures::ScratchFolder&)> make;
    juce::String message;
};

// Lets a case cut or patch the contents of a well-formed file in memory and write them out under
// another name.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

// A readable file to start from, so that the damage done to it, or the permission taken away, is
// the only reason for a refusal.
juce::File validWav(const AudioFileFixtures::ScratchFolder& scratch)
{
    return AudioFileFixtures::write(
        scratch, Kind::wav16, "valid", 48000.0,
        AudioFileFixtures::makeAudio(2, 4800, [](int, int i) { return (i % 10) / 20.0f; }));
}

juce::File emptyFile(const AudioFileFixtures::ScratchFolder& scratch, Kind kind)
{
    return AudioFileFixtures::write(scratch, kind, "nothing", 44100.0, juce::AudioBuffer<float>(2, 0));
}
} // namespace

TEST_F(SampleImportInTheShell, BadInputEndsInAMessageAndChangesNothing)
{
    const BadInput cases[] = {
        {"a text file named .wav",
         [](auto& s)
         {
             s.file("notes.wav").replaceWithText("These are not the sounds you are looking for.\n");
             return s.file("notes.wav");
         },
         kUnreadable},
        {"an empty file named .wav", [](auto& s) { return s.writeBytes("zero bytes.wav", {}); }, kUnreadable},
        {"random bytes named .flac",
         [](auto& s)
         {
             juce::MemoryBlock noise(4096);
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             juce::Random(3).fillBitsRandomly(noise.getData(), noise.getSize());
             return s.writeBytes("noise.flac", noise);
         },
         kUnreadable},
        {"a truncated header",
         [](auto& s)
         {
             const auto bytes = bytesOf(validWav(s));
             // A WAV needs at least 44 bytes before its first sample, so 30 bytes end inside the
             // header.
             return s.writeBytes("truncated.wav", juce::MemoryBlock(bytes.getData(), 30));
         },
         kUnreadable},
        {"a truncated Ogg stream",
         [](auto& s)
         {
             const auto ogg = AudioFileFixtures::write(
                 s, Kind::ogg, "whole", 48000.0,
                 AudioFileFixtures::makeAudio(1, 4800, [](int, int i) { return (i % 10) / 20.0f; }));
             const auto bytes = bytesOf(ogg);
             // Forty bytes break off within the first page of the stream, before the decoder has
             // what it needs to open it.
             return s.writeBytes("cut.ogg", juce::MemoryBlock(bytes.getData(), 40));
         },
         kUnreadable},
        {"a corrupt format code",
         [](auto& s)
         {
             auto bytes = bytesOf(validWav(s));
             auto* data = static_cast<char*>(bytes.getData());
             const char tag[] = "fmt ";
             // Searches for the chunk because others may come before it. The end of the range is
             // tag + 4, which leaves out the string's closing zero.
             const auto fmt = std::search(data, data + bytes.getSize(), tag, tag + 4) - data;
             // The format code, just after the chunk's tag and size: 0x1234 is no format at all.
             data[fmt + 8] = 0x34;
             data[fmt + 9] = 0x12;
             return s.writeBytes("corrupt.wav", bytes);
         },
         kUnreadable},
        {"a sample rate of 0",
         [](auto& s)
         { return s.writeBytes("rate zero.wav", AudioFileFixtures::wavWithHeader(2, 0, 16, 400, 100)); },
         kUnreadable},
        {"an absurd sample rate",
         [](auto& s)
         {
             return s.writeBytes("rate absurd.wav",
                                 AudioFileFixtures::wavWithHeader(2, 2000000000, 16, 0xfffffff0u, 100));
         },
         kUnreadable},
        {"a header claiming 3000 channels",
         [](auto& s)
         { return s.writeBytes("wide.wav", AudioFileFixtures::wavWithHeader(3000, 48000, 16, 60000u, 10)); },
         kUnreadable},
        {"a header claiming 0-bit samples",
         [](auto& s)
         { return s.writeBytes("no bits.aiff", AudioFileFixtures::aiffWithHeader(1, 0, 1000, 8, 8, true)); },
         kUnreadable},
        // One frame converts into no memory values at all, which no zone takes.
        {"a WAV of a single frame",
         [](auto& s)
         {
             // 1 x 26040 / 48000 is about 0.54, which rounds down to 0 values. The file itself is
             // readable, so the message is about room and not about the format.
             return AudioFileFixtures::write(
                 s, Kind::wav16, "single", 48000.0,
                 AudioFileFixtures::makeAudio(1, 1, [](int, int) { return 0.5f; }));
         },
         kNoZone},
        {"a WAV of 0 frames", [](auto& s) { return emptyFile(s, Kind::wav16); }, kEmpty},
        {"an AIFF of 0 frames", [](auto& s) { return emptyFile(s, Kind::aiff); }, kEmpty},
        {"a FLAC of 0 frames", [](auto& s) { return emptyFile(s, Kind::flac); }, kEmpty},
        {"a directory",
         [](auto& s)
         {
             s.file("folder").createDirectory();
             return s.file("folder");
         },
         kUnreadable},
        {"a directory named like a WAV",
         [](auto& s)
         {
             // The same case with a known extension, to show that the name alone does not make a
             // path readable.
             s.file("folder.wav").createDirectory();
             return s.file("folder.wav");
         },
         kUnreadable},
        {"a missing file", [](auto& s) { return s.file("not there.wav"); }, kUnreadable},
    };

    setRegion(2, 0.125f, 0.875f, 0.25f);
    const auto before = slotState(2);
    const auto usage = instrument.kit().zoneUsage(before.zone);
    // Slot 2 must hold a sample from the start, or there would be nothing for a failed import to
    // destroy.
    ASSERT_FALSE(before.samples.empty());

    // All cases share one slot and one starting state, and the log is not cleared in between. A
    // case that changes something therefore makes the later ones fail too, so the first failure is
    // the one to look at.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = c.make(scratch);
        EXPECT_EQ(instrument.kit().importAudioFile(2, file).message(), c.message);
        EXPECT_EQ(slotState(2), before);
        EXPECT_EQ(instrument.kit().zoneUsage(before.zone), usage);
        EXPECT_TRUE(log.events.isEmpty()) << log.events.joinIntoString(", ");
    }
}

namespace
{
// Root reads any file whatever its permission bits. For one thread, a filesystem user id other
// than 0 takes that override away, so the permission check applies as it would for a user.
class FilesystemUserForThisThread
{
public:
    // setfsuid returns the previous id whether or not the change succeeded, so this class cannot
    // report a refusal. Its user has to test the effect.
    explicit FilesystemUserForThisThread(uid_t uid)
        : previous(static_cast<uid_t>(setfsuid(uid)))
    {
    }
    ~FilesystemUserForThisThread() { setfsuid(previous); }
    // A copy would set the id back a second time, possibly in the middle of another object's
    // scope.
    FilesystemUserForThisThread(const FilesystemUserForThisThread&) = delete;
    FilesystemUserForThisThread& operator=(const FilesystemUserForThisThread&) = delete;

private:
    uid_t previous;
};
} // namespace

TEST_F(SampleImportInTheShell, AFileWithoutReadPermissionIsRefused)
{
    const auto file = validWav(scratch);
    ASSERT_TRUE(file.existsAsFile());
    // Done while the thread still has its own id, since only a file's owner or a privileged user
    // may change its permissions.
    std::filesystem::permissions(file.getFullPathName().toStdString(), std::filesystem::perms::none);
    setRegion(2, 0.125f, 0.875f, 0.25f);
    const auto before = slotState(2);

    // Declared outside the block so that the checks, and the removal of the scratch folder, run
    // after the usual id is back.
    juce::String message;
    {
        const FilesystemUserForThisThread nobody(65534);
        // Opens the file under the changed id to see whether the permission bits count. If it
        // opens, the test proves nothing and is skipped; the skip returns from the function, and
        // the destructor still restores the id.
        if (juce::FileInputStream(file).openedOk())
            GTEST_SKIP() << "this process reads files regardless of their permission bits";
        message = instrument.kit().importAudioFile(2, file).message();
    }
    EXPECT_EQ(message, kUnreadable);
    EXPECT_EQ(slotState(2), before);
    EXPECT_TRUE(log.events.isEmpty());
}
} // namespace ostravel
