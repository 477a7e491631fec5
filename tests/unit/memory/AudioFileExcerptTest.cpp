#include <gtest/gtest.h>

#include "fuzz/InputRegressionSeeds.h"
#include "memory/AudioFileExcerpt.h"
#include "support/AudioFileFixtures.h"

namespace ostravel
{

using AudioFileFixtures::Kind;
using Outcome = AudioFileExcerpt::Outcome;

namespace
{
// The tolerance a round trip through each format allows on a value of about half scale.
float toleranceOf(Kind kind)
{
    switch (kind)
    {
        case Kind::wav16:
        case Kind::aiff:
            return 1.0f / 32768.0f;
        case Kind::wav24:
        case Kind::flac:
            return 1.0f / 8388608.0f;
        case Kind::wavFloat:
            return 0.0f;
        case Kind::ogg:
            return 0.02f; // lossy
    }
    return 0.0f;
}

class AudioFileExcerptTest : public testing::TestWithParam<Kind>
{
protected:
    AudioFileFixtures::ScratchFolder scratch;
};

// A short AIFF as the framework writes it: 100 frames of a half-scale square at 44.1 kHz.
juce::File shortAiff(const AudioFileFixtures::ScratchFolder& scratch, const juce::String& name)
{
    const auto audio =
        AudioFileFixtures::makeAudio(1, 100, [](int, int i) { return i % 2 == 0 ? 0.5f : -0.5f; });
    return AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::aiff, name, 44100.0, audio);
}

// An AIFF's bytes with one more chunk at the end, the form's length grown by it.
juce::MemoryBlock withChunkAppended(const juce::File& aiff, const void* chunk, size_t size)
{
    juce::MemoryBlock bytes;
    aiff.loadFileAsData(bytes);
    bytes.append(chunk, size);
    auto* form = static_cast<uint8_t*>(bytes.getData());
    const auto formLength = juce::ByteOrder::bigEndianInt(form + 4) + static_cast<juce::uint32>(size);
    for (int i = 0; i < 4; ++i)
        form[4 + i] = static_cast<uint8_t>(formLength >> (24 - 8 * i));
    return bytes;
}
} // namespace

TEST(ImportReadLimit, IsTwoAndAHalfSecondsTimesSpeedAtTheSourceRate)
{
    EXPECT_EQ(importReadLimit(48000.0, 1.0), 120000);
    EXPECT_EQ(importReadLimit(44100.0, 0.5), 55125);
    EXPECT_EQ(importReadLimit(44100.0, 2.0), 220500);
    EXPECT_EQ(importReadLimit(22050.0, 1.001), 55180); // 55180.125, truncated
    EXPECT_EQ(importReadLimit(0.0, 1.0), 0);
    EXPECT_EQ(importReadLimit(-44100.0, 1.0), 0);
    EXPECT_EQ(importReadLimit(std::numeric_limits<double>::quiet_NaN(), 1.0), 0);
}

TEST(MixFirstTwoChannelsToMono, WeighsEachOfTheFirstTwoChannelsByOneOverTheirCount)
{
    juce::AudioBuffer<float> stereo(2, 3);
    const float left[] = {0.5f, -1.0f, 0.3f};
    const float right[] = {0.25f, 1.0f, 0.7f};
    for (int i = 0; i < 3; ++i)
    {
        stereo.setSample(0, i, left[i]);
        stereo.setSample(1, i, right[i]);
    }
    const auto mono = mixFirstTwoChannelsToMono(stereo);
    ASSERT_EQ(mono.size(), 3u);
    for (size_t i = 0; i < 3; ++i) // in single precision, channel 0 first
        EXPECT_EQ(mono[i], (0.0f + left[i] / 2.0f) + right[i] / 2.0f);

    juce::AudioBuffer<float> single(1, 2);
    single.setSample(0, 0, 0.75f);
    single.setSample(0, 1, -0.125f);
    EXPECT_EQ(mixFirstTwoChannelsToMono(single), (std::vector<float>{0.75f, -0.125f}));
}

TEST_P(AudioFileExcerptTest, ReadsAWholeShortFileMixedToMono)
{
    const Kind kind = GetParam();
    // Left a 440 Hz sine, right a quieter 660 Hz one.
    const auto audio =
        AudioFileFixtures::makeAudio(2, 44100,
                                     [](int c, int i)
                                     {
                                         return c == 0 ? AudioFileFixtures::sine(i, 440.0, 44100.0, 0.5f)
                                                       : AudioFileFixtures::sine(i, 660.0, 44100.0, 0.25f);
                                     });
    const auto file = AudioFileFixtures::write(scratch, kind, "one second", 44100.0, audio);
    ASSERT_TRUE(file.existsAsFile()) << AudioFileFixtures::describe(kind);

    const auto excerpt = readAudioFileExcerpt(file, 1.0);
    ASSERT_EQ(excerpt.outcome, Outcome::read);
    EXPECT_EQ(excerpt.sampleRate, 44100.0);
    EXPECT_EQ(excerpt.fileLength, 44100);
    EXPECT_EQ(excerpt.framesRead, 44100);
    EXPECT_FALSE(excerpt.trimmed());
    ASSERT_EQ(excerpt.mono.size(), 44100u);

    float worst = 0.0f;
    for (int i = 0; i < 44100; ++i)
        worst = std::max(worst, std::abs(excerpt.mono[static_cast<size_t>(i)] -
                                         (audio.getSample(0, i) / 2.0f + audio.getSample(1, i) / 2.0f)));
    EXPECT_LE(worst, toleranceOf(kind));
}

TEST_P(AudioFileExcerptTest, ReadsNoMoreThanTheLimitOfALongFile)
{
    const Kind kind = GetParam();
    const auto audio = AudioFileFixtures::makeAudio(1, 480000, [](int, int i) { return (i % 100) / 200.0f; });
    const auto file = AudioFileFixtures::write(scratch, kind, "ten seconds", 48000.0, audio);
    ASSERT_TRUE(file.existsAsFile());

    for (const double speed : {0.5, 1.0, 2.0})
    {
        const auto excerpt = readAudioFileExcerpt(file, speed);
        ASSERT_EQ(excerpt.outcome, Outcome::read);
        EXPECT_EQ(excerpt.fileLength, 480000);
        EXPECT_EQ(excerpt.framesRead, static_cast<int>(120000 * speed)) << speed;
        EXPECT_EQ(excerpt.mono.size(), static_cast<size_t>(120000 * speed));
        EXPECT_TRUE(excerpt.trimmed());
    }
}

// A file read out of an archive: the same bytes in memory, named as the file, read alike.
TEST_P(AudioFileExcerptTest, ReadsTheSameFromTheFilesBytesInMemory)
{
    const Kind kind = GetParam();
    const auto audio = AudioFileFixtures::makeAudio(
        2, 3000, [](int c, int i) { return AudioFileFixtures::sine(i, 300.0 * (c + 1), 44100.0, 0.5f); });
    const auto file = AudioFileFixtures::write(scratch, kind, "bytes", 44100.0, audio);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));

    for (const FrameRegion region : {FrameRegion{}, FrameRegion{1000, 2500}})
    {
        const auto fromFile = readAudioFileExcerpt(file, 1.0, 1, region);
        const auto fromBytes = readAudioFileExcerpt(bytes, "kit/" + file.getFileName(), 1.0, 1, region);
        ASSERT_EQ(fromBytes.outcome, Outcome::read);
        EXPECT_EQ(fromBytes.mono, fromFile.mono);
        EXPECT_EQ(fromBytes.sampleRate, fromFile.sampleRate);
        EXPECT_EQ(fromBytes.fileLength, fromFile.fileLength);
    }
    // The name picks the framework's reader, as a file's own name does; under a name that no
    // reader claims, the same bytes are decoded by their content alone, to the same values.
    const auto unnamed = readAudioFileExcerpt(bytes, "bytes.txt", 1.0);
    ASSERT_EQ(unnamed.outcome, Outcome::read);
    EXPECT_EQ(unnamed.mono, readAudioFileExcerpt(file, 1.0).mono);
    EXPECT_EQ(unnamed.fileLength, 3000);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, AudioFileExcerptTest,
                         testing::Values(Kind::wav16, Kind::wav24, Kind::wavFloat, Kind::aiff, Kind::flac,
                                         Kind::ogg),
                         [](const auto& param) { return AudioFileFixtures::identifierOf(param.param); });

TEST(AudioFileExcerpt, UsesOnlyTheFirstTwoChannelsOfAFourChannelFile)
{
    AudioFileFixtures::ScratchFolder scratch;
    const float level[] = {0.5f, 0.25f, 1.0f, -1.0f};
    const auto audio = AudioFileFixtures::makeAudio(4, 1000, [&](int c, int) { return level[c]; });
    const auto file = AudioFileFixtures::write(scratch, Kind::wavFloat, "four", 48000.0, audio);

    const auto excerpt = readAudioFileExcerpt(file, 1.0);
    ASSERT_EQ(excerpt.outcome, Outcome::read);
    ASSERT_EQ(excerpt.mono.size(), 1000u);
    for (const float value : excerpt.mono)
        ASSERT_EQ(value, 0.5f / 2.0f + 0.25f / 2.0f);
}

TEST(AudioFileExcerpt, ReadsARegionFromItsFirstFrame)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto audio = AudioFileFixtures::makeAudio(1, 5000, [](int, int i) { return (i % 1000) / 2000.0f; });
    const auto file = AudioFileFixtures::write(scratch, Kind::wavFloat, "region", 10000.0, audio);
    const auto whole = readAudioFileExcerpt(file, 1.0);
    ASSERT_EQ(whole.mono.size(), 5000u);

    struct Case
    {
        FrameRegion region;
        int64_t first, frames;
    };
    // 25000 frames would be 2.5 s at 10 kHz: none of these reach the limit.
    const Case cases[] = {{{100, 400}, 100, 300}, {{4000, -1}, 4000, 1000}, {{4500, 9000}, 4500, 500}};
    for (const auto& test : cases)
    {
        const auto excerpt = readAudioFileExcerpt(file, 1.0, 1, test.region);
        ASSERT_EQ(excerpt.outcome, Outcome::read);
        EXPECT_EQ(excerpt.fileLength, test.frames);
        EXPECT_FALSE(excerpt.trimmed());
        EXPECT_EQ(excerpt.mono, std::vector<float>(whole.mono.begin() + test.first,
                                                   whole.mono.begin() + test.first + test.frames));
    }
    for (const FrameRegion empty : {FrameRegion{300, 200}, FrameRegion{5000, -1}, FrameRegion{7000, 8000}})
        EXPECT_EQ(readAudioFileExcerpt(file, 1.0, 1, empty).outcome, Outcome::empty);

    // At most one zone's worth of memory time from the region's start: 0.1 s at speed 0.04.
    const auto limited = readAudioFileExcerpt(file, 0.04, 1, FrameRegion{1000, -1});
    EXPECT_EQ(limited.framesRead, 1000);
    EXPECT_TRUE(limited.trimmed());
}

// A header may claim anything; the reading stays within the limit and the allocation with it.
TEST(AudioFileExcerpt, AHeaderClaimingBillionsOfFramesIsReadOnlyUpToTheLimit)
{
    AudioFileFixtures::ScratchFolder scratch;
    // About a billion stereo 16-bit frames claimed, 100 present.
    const auto file =
        scratch.writeBytes("liar.wav", AudioFileFixtures::wavWithHeader(2, 48000, 16, 0xfffffff0u, 100));

    const auto excerpt = readAudioFileExcerpt(file, 2.0);
    ASSERT_EQ(excerpt.outcome, Outcome::read);
    EXPECT_EQ(excerpt.fileLength, 0xfffffff0u / 4);
    EXPECT_EQ(excerpt.framesRead, 240000);
    EXPECT_EQ(excerpt.mono.size(), 240000u);
    for (const float value : excerpt.mono) // what is missing from the file reads as silence
        ASSERT_EQ(value, 0.0f);
}

TEST(AudioFileExcerpt, RefusesReadersTheFormatCodeCannotSafelyDrive)
{
    AudioFileFixtures::ScratchFolder scratch;
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* name;
    } cases[] = {
        // A frame larger than the readers' decoding block would never finish decoding.
        {"3000 channels", AudioFileFixtures::wavWithHeader(3000, 48000, 16, 6000u * 10u, 10), "wide.wav"},
        // A frame of no bytes at all: the reader would divide by it.
        {"0-bit samples", AudioFileFixtures::aiffWithHeader(1, 0, 1000, 8, 8, true), "zero bits.aiff"},
        // An absurd rate would make the read limit billions of frames.
        {"2 GHz rate", AudioFileFixtures::wavWithHeader(2, 2000000000, 16, 0xfffffff0u, 100), "fast.wav"},
    };
    for (const auto& c : cases)
    {
        const auto excerpt = readAudioFileExcerpt(scratch.writeBytes(c.name, c.bytes), 1.0);
        EXPECT_EQ(excerpt.outcome, Outcome::unreadable) << c.what;
        EXPECT_TRUE(excerpt.mono.empty()) << c.what;
    }
}
// The framework's AIFF reader reads as many markers and comments as a chunk claims, each into
// metadata strings, however short the chunk: 65535 of them in a few bytes took seconds. Such a
// file never reaches it.
TEST(AudioFileExcerpt, KeepsAnAiffWhoseCommentCountCannotFitItsChunkFromTheFrameworkReader)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto file = shortAiff(scratch, "comments");
    ASSERT_EQ(readAudioFileExcerpt(file, 1.0).outcome, Outcome::read);

    for (const char* chunk : {"COMT", "MARK"})
    {
        // A chunk of two bytes, just the count, claiming 65535 entries.
        const uint8_t claim[] = {static_cast<uint8_t>(chunk[0]),
                                 static_cast<uint8_t>(chunk[1]),
                                 static_cast<uint8_t>(chunk[2]),
                                 static_cast<uint8_t>(chunk[3]),
                                 0,
                                 0,
                                 0,
                                 2,
                                 0xff,
                                 0xff};
        const auto bytes = withChunkAppended(file, claim, sizeof(claim));

        // Kept from the framework's reader, the file is decoded by libsndfile, which reads
        // no more entries than the chunk holds: the sound is all there.
        const auto excerpt =
            readAudioFileExcerpt(scratch.writeBytes(juce::String(chunk) + ".aif", bytes), 1.0);
        ASSERT_EQ(excerpt.outcome, Outcome::read) << chunk;
        EXPECT_EQ(excerpt.mono, readAudioFileExcerpt(file, 1.0).mono) << chunk;
    }

    // The inputs the import fuzzer stopped on: their first byte chose the extension .aif. The
    // second's chunk claims room for all its comments, but the file ends long before; the third
    // claims -1 channels of -1 bits, whose frame size must be refused without overflowing.
    for (const auto& seed :
         {InputRegressionSeeds::aiffCommentCount, InputRegressionSeeds::aiffCommentsBeyondTheFile,
          InputRegressionSeeds::aiffNegativeChannelsAndBits})
    {
        const auto stopped =
            scratch.writeBytes("stopped.aif", juce::MemoryBlock(seed.data() + 1, seed.size() - 1));
        EXPECT_EQ(readAudioFileExcerpt(stopped, 1.0).outcome, Outcome::unreadable);
    }
}
// The framework's AIFF reader allocates what an instrument chunk (INST) claims before reading
// it: 71 bytes claiming 1.3 GB asked for 1.3 GB. Such a file never reaches it; libsndfile reads
// the sound past the chunk's claim.
TEST(AudioFileExcerpt, KeepsAnAiffWhoseInstrumentChunkClaimsMoreThanTheFileHoldsFromTheFrameworkReader)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto file = shortAiff(scratch, "inst");
    const auto whole = readAudioFileExcerpt(file, 1.0);
    ASSERT_EQ(whole.outcome, Outcome::read);

    for (const juce::uint32 claimed : {20u, 0x7fff0000u})
    {
        // An INST chunk at the end holding 20 bytes, claiming `claimed`.
        juce::MemoryOutputStream inst;
        inst.write("INST", 4);
        inst.writeIntBigEndian(static_cast<int>(claimed));
        inst.writeRepeatedByte(0, 20);
        const auto bytes = withChunkAppended(file, inst.getData(), inst.getDataSize());

        const auto excerpt = readAudioFileExcerpt(scratch.writeBytes("claims.aif", bytes), 1.0);
        ASSERT_EQ(excerpt.outcome, Outcome::read) << claimed;
        EXPECT_EQ(excerpt.mono, whole.mono) << claimed;
    }

    // The input the import fuzzer stopped on: its first byte chose the extension .aif.
    const auto& seed = InputRegressionSeeds::aiffInstrumentChunkClaimingGigabytes;
    const auto stopped =
        scratch.writeBytes("stopped.aif", juce::MemoryBlock(seed.data() + 1, seed.size() - 1));
    EXPECT_EQ(readAudioFileExcerpt(stopped, 1.0).outcome, Outcome::unreadable);
}

// The framework's WAV reader allocates what a metadata chunk claims before reading it: a smpl
// chunk of a few bytes claiming 1.9 GB asked for 1.9 GB. A chunk claiming more than the file
// holds is refused; a data chunk that claims more (a streamed or cut-short file) still reads.
TEST(AudioFileExcerpt, RefusesAWavWhoseMetadataChunkClaimsMoreThanTheFileHolds)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto wavWith = [](const char* chunk, uint32_t claimed, uint32_t dataClaimed)
    {
        juce::MemoryOutputStream out;
        out.write("RIFF", 4);
        out.writeInt(4 + 24 + 12 + 8 + 200);
        out.write("WAVEfmt ", 8);
        out.writeInt(16);
        out.writeShort(1);
        out.writeShort(1);
        out.writeInt(48000);
        out.writeInt(96000);
        out.writeShort(2);
        out.writeShort(16);
        out.write(chunk, 4);
        out.writeInt(static_cast<int>(claimed));
        out.writeRepeatedByte(0, 4);
        out.write("data", 4);
        out.writeInt(static_cast<int>(dataClaimed));
        for (int i = 0; i < 100; ++i)
            out.writeShort(static_cast<short>(i * 100));
        return out.getMemoryBlock();
    };

    EXPECT_EQ(readAudioFileExcerpt(scratch.writeBytes("fits.wav", wavWith("smpl", 4, 200)), 1.0).outcome,
              Outcome::read);
    EXPECT_EQ(readAudioFileExcerpt(scratch.writeBytes("streamed.wav", wavWith("smpl", 4, 0xffffffffu)), 1.0)
                  .outcome,
              Outcome::read);
    for (const char* chunk : {"smpl", "bext", "LIST", "junk"})
        EXPECT_EQ(
            readAudioFileExcerpt(scratch.writeBytes("claims.wav", wavWith(chunk, 0x74616400u, 200)), 1.0)
                .outcome,
            Outcome::unreadable)
            << chunk;

    // The input the import fuzzer stopped on: its first byte chose the extension .wav.
    const auto& seed = InputRegressionSeeds::wavSampleChunkClaimingGigabytes;
    const auto stopped =
        scratch.writeBytes("stopped.wav", juce::MemoryBlock(seed.data() + 1, seed.size() - 1));
    EXPECT_EQ(readAudioFileExcerpt(stopped, 1.0).outcome, Outcome::unreadable);
}

// The framework's WAV reader names the channels of an extensible file beyond its channel mask
// with types numbered from 128 up, in a type that ends at 255: more than 128 channels made it
// build types that do not exist. 130 channels of 8 bits were otherwise a frame it can decode.
TEST(AudioFileExcerpt, KeepsAnExtensibleWavWithMoreChannelsThanTheReaderCanNameFromIt)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto extensibleWav = [](int channels)
    {
        juce::MemoryOutputStream out;
        const int frames = 4;
        out.write("RIFF", 4);
        out.writeInt(4 + 8 + 40 + 8 + channels * frames);
        out.write("WAVEfmt ", 8);
        out.writeInt(40);
        out.writeShort(static_cast<short>(0xfffe));
        out.writeShort(static_cast<short>(channels));
        out.writeInt(8000);
        out.writeInt(8000 * channels);
        out.writeShort(static_cast<short>(channels)); // one byte a sample
        out.writeShort(8);
        out.writeShort(22);
        out.writeShort(8);
        out.writeInt(0); // no channel mask: every channel is a discrete one
        const uint8_t pcm[] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
        out.write(pcm, sizeof(pcm));
        out.write("data", 4);
        out.writeInt(channels * frames);
        out.writeRepeatedByte(0x80, static_cast<size_t>(channels * frames));
        return out.getMemoryBlock();
    };

    EXPECT_EQ(readAudioFileExcerpt(scratch.writeBytes("128.wav", extensibleWav(128)), 1.0).outcome,
              Outcome::read);
    // Kept from the framework's reader, 130 channels are decoded by libsndfile: the first two
    // hold silence (unsigned 8-bit 0x80), in all four frames.
    const auto wide = readAudioFileExcerpt(scratch.writeBytes("130.wav", extensibleWav(130)), 1.0);
    ASSERT_EQ(wide.outcome, Outcome::read);
    EXPECT_EQ(wide.mono, std::vector<float>(4, 0.0f));

    // The input the import fuzzer stopped on: its first byte chose the extension .wav.
    const auto& seed = InputRegressionSeeds::wavManyExtensibleChannels;
    const auto stopped =
        scratch.writeBytes("stopped.wav", juce::MemoryBlock(seed.data() + 1, seed.size() - 1));
    EXPECT_EQ(readAudioFileExcerpt(stopped, 1.0).outcome, Outcome::unreadable);
}
} // namespace ostravel
