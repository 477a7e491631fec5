#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

#include "fuzz/InputRegressionSeeds.h"
#include "kits/ForeignKitLoad.h"
#include "memory/AudioFileExcerpt.h"
#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"

namespace ostravel
{
// The files a musician brings, as the usual tools write them: one real drum sound, cut to a
// 16-bit WAV by sox, written again by sox (and by lame, opusenc and sndfile-convert where sox
// has no writer) into every container the import reads. The files are made in the build folder
// and go with the test.
namespace
{
const juce::String kUnreadable =
    "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64.";
const juce::File drumkits{"/usr/share/hydrogen/data/drumkits"};
const juce::File audiophob = drumkits.getChildFile("Audiophob");

// Runs a Debian tool to its end; true when it exited with 0.
bool runTool(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command, 0) && process.waitForProcessToFinish(60000) && process.getExitCode() == 0;
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// Where a RIFF chunk's header starts, or -1.
int64_t findChunk(const juce::MemoryBlock& bytes, const char* type)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        const auto length = juce::ByteOrder::littleEndianInt(data + at + 4);
        if (std::equal(type, type + 4, data + at))
            return static_cast<int64_t>(at);
        at += 8 + length + (length & 1);
    }
    return -1;
}

class SampleImportContainerTest : public testing::Test
{
protected:
    InstrumentRig rig;
    AudioFileFixtures::ScratchFolder scratch{juce::File(OSTRAVEL_TEST_SCRATCH)};
    juce::File source = scratch.file("agogo.wav");

    static constexpr int slot = 5;

    void SetUp() override
    {
        rig.prepare();
        // A real stereo hit: half a second of a 24-bit 48 kHz agogo, as a 16-bit WAV.
        const auto hit = drumkits.getChildFile("ForzeeStereo/AgogoHigh-0.wav");
        ASSERT_TRUE(hit.existsAsFile()) << "hydrogen-drumkits is installed by scripts/install-packages.sh";
        ASSERT_TRUE(runTool(
            {"sox", hit.getFullPathName(), "-D", "-b", "16", source.getFullPathName(), "trim", "0", "0.5"}))
            << "sox is installed by scripts/install-packages.sh";
    }

    juce::String import(const juce::File& file)
    {
        return rig.instrument().kit().importAudioFile(slot, file).message();
    }

    std::vector<int16_t> stored() const { return rig.instrument().kit().copySlot(slot).samples; }

    // What the 16-bit WAV itself stores.
    std::vector<int16_t> storedFromSource()
    {
        EXPECT_EQ(import(source), "Imported agogo.wav.");
        return stored();
    }
};

struct Container
{
    const char* what;
    const char* name;
    std::function<bool(const juce::File& in, const juce::File& out)> make;
};

std::function<bool(const juce::File&, const juce::File&)> sox(juce::StringArray options,
                                                              juce::StringArray outputOptions = {})
{
    return [=](const juce::File& in, const juce::File& out)
    {
        juce::StringArray command{"sox"};
        command.addArray(options);
        command.add(in.getFullPathName());
        command.addArray(outputOptions);
        command.add(out.getFullPathName());
        return runTool(command);
    };
}

bool copy(const juce::File& in, const juce::File& out)
{
    return in.copyFileTo(out);
}

// sox has no RF64 writer: libsndfile's own converter writes it, by the name's extension.
bool rf64(const juce::File& in, const juce::File& out)
{
    const auto written = out.withFileExtension("rf64");
    return runTool({"sndfile-convert", "-pcm16", in.getFullPathName(), written.getFullPathName()}) &&
           (written == out || written.moveFileTo(out));
}
} // namespace

TEST_F(SampleImportContainerTest, EveryLosslessContainerStoresExactlyWhatTheSixteenBitWavStores)
{
    const auto reference = storedFromSource();
    const auto referenceMono = readAudioFileExcerpt(source, 1.0).mono;
    ASSERT_EQ(reference.size(), 13020u); // 0.5 s

    const Container containers[] = {
        {"W64", "agogo.w64", sox({})},
        {"CAF", "agogo.caf", sox({})},
        {"AIFF-C", "agogo.aifc", sox({})},
        {"AIFF", "agogo.aiff", sox({})},
        {"AIFF named .wav", "agogo aiff.wav", sox({}, {"-t", "aiff"})},
        {"RF64", "agogo.rf64", rf64},
        {"RF64 named .wav", "agogo rf64.wav", rf64},
        {"FLAC", "agogo.flac", sox({})},
        {"24-bit WAV", "agogo 24.wav", sox({}, {"-b", "24"})},
        {"32-bit integer WAV", "agogo 32.wav", sox({}, {"-b", "32"})},
        {"32-bit float WAV", "agogo float.wav", sox({}, {"-e", "floating-point", "-b", "32"})},
        {"64-bit float WAV", "agogo double.wav", sox({}, {"-e", "floating-point", "-b", "64"})},
        {"24-bit W64", "agogo 24.w64", sox({}, {"-b", "24"})},
        {"the 16-bit WAV named .aiff", "agogo wav.aiff", copy},
        {"the 16-bit WAV named .caf", "agogo wav.caf", copy},
    };
    for (const auto& container : containers)
    {
        SCOPED_TRACE(container.what);
        const auto file = scratch.file(container.name);
        ASSERT_TRUE(container.make(source, file));
        EXPECT_EQ(import(file), juce::String("Imported ") + container.name + ".");
        EXPECT_EQ(stored(), reference);
        // Already before the conversion, the values read are the same floats.
        EXPECT_EQ(readAudioFileExcerpt(file, 1.0).mono, referenceMono);
    }
}

TEST_F(SampleImportContainerTest, AnEightBitWavIsStoredAndReadsAlikeThroughEitherReader)
{
    const auto reference = storedFromSource();
    const auto eight = scratch.file("agogo 8.wav");
    ASSERT_TRUE(sox({}, {"-D", "-b", "8"})(source, eight));
    ASSERT_EQ(import(eight), "Imported agogo 8.wav.");
    const auto fromEight = stored();
    ASSERT_EQ(fromEight.size(), reference.size());
    // One step of 8 bits is 16 steps of the memory's 12.
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_NEAR(fromEight[i], reference[i], 16) << i;

    // The framework's reader takes the .wav, libsndfile the same bytes named .caf: the same values.
    const auto renamed = scratch.file("agogo 8.caf");
    ASSERT_TRUE(eight.copyFileTo(renamed));
    ASSERT_EQ(import(renamed), "Imported agogo 8.caf.");
    EXPECT_EQ(stored(), fromEight);
}

TEST_F(SampleImportContainerTest, LossyCodecsAreStoredWithTheLengthOfTheSound)
{
    const auto reference = storedFromSource();
    // How alike two sounds are, sample against sample over their common length: 1 the same shape.
    const auto correlation = [](const std::vector<int16_t>& a, const std::vector<int16_t>& b)
    {
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            ab += static_cast<double>(a[i]) * b[i];
            aa += static_cast<double>(a[i]) * a[i];
            bb += static_cast<double>(b[i]) * b[i];
        }
        return ab / std::sqrt(aa * bb);
    };

    const struct
    {
        const char* what;
        const char* name;
        juce::StringArray command; // the input's and the output's paths are appended
        int codecFrame;            // the codec's frame at 48 kHz: the most padding it may keep
    } codecs[] = {
        {"MP3 by lame", "agogo.mp3", {"lame", "--quiet"}, 1152},
        {"Opus by opusenc", "agogo.opus", {"opusenc", "--quiet"}, 960},
        {"Ogg Vorbis by sox", "agogo.ogg", {"sox"}, 2048},
    };
    for (const auto& codec : codecs)
    {
        SCOPED_TRACE(codec.what);
        const auto file = scratch.file(codec.name);
        auto command = codec.command;
        command.add(source.getFullPathName());
        command.add(file.getFullPathName());
        ASSERT_TRUE(runTool(command)) << "installed by scripts/install-packages.sh";
        ASSERT_EQ(import(file), juce::String("Imported ") + codec.name + ".");
        const auto values = stored();
        const auto padding = static_cast<double>(codec.codecFrame) * 26040.0 / 48000.0;
        EXPECT_LE(std::abs(static_cast<double>(values.size()) - static_cast<double>(reference.size())),
                  padding);
        const auto likeness = correlation(values, reference);
        std::cout << codec.what << ": " << values.size() << " values (the WAV " << reference.size()
                  << "), correlation " << likeness << "\n";
        EXPECT_GT(likeness, 0.95); // decoded in place, not shifted by the codec's delay
    }

    // Ogg Vorbis named .wav, by its content, stores what it stores as .ogg.
    ASSERT_EQ(import(scratch.file("agogo.ogg")), "Imported agogo.ogg.");
    const auto asOgg = stored();
    ASSERT_TRUE(scratch.file("agogo.ogg").copyFileTo(scratch.file("agogo vorbis.wav")));
    EXPECT_EQ(import(scratch.file("agogo vorbis.wav")), "Imported agogo vorbis.wav.");
    EXPECT_EQ(stored(), asOgg);
}

// Some writers leave out the byte that pads a chunk of odd length, as the 8-bit snare of
// Debian's Audiophob kit shows (a data chunk of 2425 bytes, then its smpl chunk).
TEST_F(SampleImportContainerTest, AnOddDataChunkWithoutItsPadByteIsRead)
{
    const auto padded = scratch.file("odd.wav");
    ASSERT_TRUE(sox({}, {"-D", "-b", "8", "-c", "1", "-r", "22050"})(source, padded));
    ASSERT_TRUE(runTool({"sox", padded.getFullPathName(), scratch.file("odd cut.wav").getFullPathName(),
                         "trim", "0", "2425s"}));
    const auto bytes = bytesOf(scratch.file("odd cut.wav"));
    const auto data = findChunk(bytes, "data");
    ASSERT_GE(data, 0);
    const auto dataLength =
        juce::ByteOrder::littleEndianInt(static_cast<const char*>(bytes.getData()) + data + 4);
    ASSERT_EQ(dataLength, 2425u);
    const auto dataEnd = static_cast<size_t>(data) + 8 + dataLength;
    ASSERT_EQ(bytes.getSize(), dataEnd + 1) << "sox pads the chunk, and writes nothing after it";

    // The same file without its pad byte, ending there or followed by a sampler chunk.
    const auto unpadded = [&](const juce::MemoryBlock& after)
    {
        juce::MemoryBlock file(bytes.getData(), dataEnd);
        file.append(after.getData(), after.getSize());
        const auto riffLength = static_cast<juce::uint32>(file.getSize() - 8);
        for (int i = 0; i < 4; ++i)
            static_cast<uint8_t*>(file.getData())[4 + i] = static_cast<uint8_t>(riffLength >> (8 * i));
        return file;
    };
    juce::MemoryOutputStream sampler;
    sampler.write("smpl", 4);
    sampler.writeInt(36);
    sampler.writeInt(0);     // manufacturer
    sampler.writeInt(0);     // product
    sampler.writeInt(45351); // sample period in ns
    sampler.writeInt(60);    // MIDI unity note
    sampler.writeRepeatedByte(0, 20);

    ASSERT_EQ(import(scratch.file("odd cut.wav")), "Imported odd cut.wav.");
    const auto reference = stored();
    ASSERT_EQ(reference.size(), 2863u); // 2425 x 26040 / 22050 = 2863.8
    for (const auto& [name, after] : {std::pair{"no pad then the end.wav", juce::MemoryBlock()},
                                      std::pair{"no pad then smpl.wav", sampler.getMemoryBlock()}})
    {
        SCOPED_TRACE(name);
        const auto file = scratch.writeBytes(name, unpadded(after));
        EXPECT_EQ(import(file), juce::String("Imported ") + name + ".");
        EXPECT_EQ(stored(), reference);
    }
}

// The two files of Debian's Audiophob kit that import refused: the 8-bit snare above, and a
// snare that is an AIFF file named .wav. Each stores what sox decodes from it.
TEST_F(SampleImportContainerTest, BothAudiophobSnaresAreStoredAsSoxDecodesThem)
{
    const struct
    {
        const char* file;
        const char* soxType;
    } snares[] = {{"124382__cubix__8bit-snare.wav", "wav"},
                  {"25671__walter-odington__garage-city-snare-snappy.wav", "aiff"}};
    for (const auto& snare : snares)
    {
        SCOPED_TRACE(snare.file);
        const auto file = audiophob.getChildFile(snare.file);
        ASSERT_TRUE(file.existsAsFile());
        const auto decoded = scratch.file("decoded.wav");
        ASSERT_TRUE(runTool({"sox", "-t", snare.soxType, file.getFullPathName(), "-e", "floating-point", "-b",
                             "32", decoded.getFullPathName()}));
        ASSERT_EQ(import(decoded), "Imported decoded.wav.");
        const auto bySox = stored();

        EXPECT_EQ(import(file), juce::String("Imported ") + snare.file + ".");
        EXPECT_EQ(stored(), bySox);
    }
}

// Kits of other instruments decode their sounds through the same reading.
TEST_F(SampleImportContainerTest, KitsOfOtherInstrumentsTakeEveryFormatTheImportReads)
{
    const auto audiophobKit = openForeignKit(audiophob, {});
    EXPECT_EQ(audiophobKit.report.padsFilled, 14);
    EXPECT_TRUE(audiophobKit.report.unreadableFiles.isEmpty())
        << audiophobKit.report.unreadableFiles.joinIntoString(", ");

    ASSERT_TRUE(sox({})(source, scratch.file("agogo.caf")));
    ASSERT_TRUE(sox({}, {"-t", "aiff"})(source, scratch.file("agogo aiff.wav")));
    ASSERT_TRUE(
        runTool({"lame", "--quiet", source.getFullPathName(), scratch.file("agogo.mp3").getFullPathName()}));
    ASSERT_TRUE(runTool(
        {"opusenc", "--quiet", source.getFullPathName(), scratch.file("agogo.opus").getFullPathName()}));
    const auto sfz = scratch.file("formats.sfz");
    ASSERT_TRUE(sfz.replaceWithText("<region> sample=agogo.caf key=36\n"
                                    "<region> sample=agogo aiff.wav key=37\n"
                                    "<region> sample=agogo.mp3 key=38\n"
                                    "<region> sample=agogo.opus key=39\n"));
    // As read, key 36 + k on slot k (the layout by role would move these agogos to A8 first).
    const auto sfzKit = fitForeignKit(readForeignKit(sfz), {});
    EXPECT_EQ(sfzKit.report.padsFilled, 4);
    EXPECT_TRUE(sfzKit.report.unreadableFiles.isEmpty())
        << sfzKit.report.unreadableFiles.joinIntoString(", ");
    // The CAF and the AIFF under a WAV's name hold the 16-bit WAV's values exactly.
    const auto reference = storedFromSource();
    EXPECT_EQ(sfzKit.slots[0].samples, reference);
    EXPECT_EQ(sfzKit.slots[1].samples, reference);
}

TEST_F(SampleImportContainerTest, TextAndTheInputsTheFuzzerStoppedOnAreStillRefused)
{
    const auto before = rig.instrument().kit().copySlot(slot);
    const auto text = scratch.file("notes.wav");
    ASSERT_TRUE(text.replaceWithText("These are not the sounds you are looking for.\n"));
    EXPECT_EQ(import(text), kUnreadable);
    EXPECT_EQ(rig.instrument().kit().copySlot(slot), before);

    // Each behind the byte that chose its extension in the fuzzer.
    const char* extensions[] = {".wav", ".aif", ".flac", ".ogg", ".caf"};
    int seeds = 0;
    for (const auto& seed : InputRegressionSeeds::all)
    {
        if (juce::String(seed.folder) != "audio")
            continue;
        SCOPED_TRACE(seed.name);
        const auto extension = extensions[static_cast<uint8_t>(seed.bytes[0]) % 5];
        const auto file = scratch.writeBytes(juce::String("stopped") + extension,
                                             juce::MemoryBlock(seed.bytes.data() + 1, seed.bytes.size() - 1));
        EXPECT_EQ(import(file), kUnreadable);
        EXPECT_EQ(rig.instrument().kit().copySlot(slot), before);
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

// Every sound of Debian's hydrogen-drumkits that sox can read, the import stores.
TEST_F(SampleImportContainerTest, EveryAudioFileOfTheDebianKitsThatSoxReadsIsStored)
{
    int stored = 0;
    int notAudio = 0;
    juce::StringArray refused;
    for (const auto& entry : juce::RangedDirectoryIterator(drumkits, true, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (!runTool({"soxi", file.getFullPathName()}))
        {
            ++notAudio;
            continue;
        }
        const auto message = import(file);
        if (message.startsWith("Imported " + file.getFileName()))
            ++stored;
        else
            refused.add(file.getFullPathName() + ": " + message);
    }
    std::cout << "Debian kits: " << stored << " audio files stored, " << refused.size() << " refused, "
              << notAudio << " other files\n";
    EXPECT_GT(stored, 800);
    EXPECT_TRUE(refused.isEmpty()) << refused.joinIntoString("\n");
}
} // namespace ostravel
