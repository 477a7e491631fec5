#include "memory/AudioFileExcerpt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "memory/MemoryLayout.h"
#include "memory/SndfileSource.h"

namespace ostravel
{
namespace
{
// Sources are read at up to 2.5 s x speed x rate frames and held twice (channels, mono) on the
// way into the memory, so an absurd rate in a corrupt header would ask for gigabytes. No audio
// format in use goes beyond 768 kHz.
constexpr double kHighestSourceRate = 768000.0;

// The framework's WAV and AIFF readers decode through a block of this many bytes and never get
// past a frame that is larger (or empty): a header claiming thousands of channels would stall
// the import for good.
constexpr int64_t kLargestFrameBytes = 480 * 3 * 4;

// The framework's AIFF reader takes the number of markers (MARK) and comments (COMT) from the
// chunk and reads that many entries whatever the chunk's length, turning each into metadata
// strings: a few hundred bytes claiming 65535 comments keep the import busy for seconds. Every
// entry takes at least 8 bytes, so a genuine chunk always holds its count in the bytes it has:
// a file whose count cannot fit the chunk, or the part of it the file really holds, is refused
// before the reader sees it. It also allocates the length an instrument chunk (INST) claims
// before reading it, so an INST chunk claiming more than the file holds is kept from it too.
// Other files pass unexamined.
bool aiffHeaderIsSafe(const juce::File& name, juce::InputStream& in)
{
    if (!name.hasFileExtension(".aif;.aiff"))
        return true;
    if (in.readInt() != static_cast<int>(juce::ByteOrder::littleEndianInt("FORM")))
        return true; // the reader refuses it by itself

    constexpr int64_t smallestEntryBytes = 8;
    in.skipNextBytes(8); // the form's length and type
    while (!in.isExhausted())
    {
        const auto type = in.readInt();
        const auto length = static_cast<int64_t>(static_cast<uint32_t>(in.readIntBigEndian()));
        const auto chunkEnd = in.getPosition() + length;
        if (type == static_cast<int>(juce::ByteOrder::littleEndianInt("MARK")) ||
            type == static_cast<int>(juce::ByteOrder::littleEndianInt("COMT")))
        {
            const auto present = std::min<int64_t>(length, in.getTotalLength() - in.getPosition());
            const auto count = static_cast<int64_t>(static_cast<uint16_t>(in.readShortBigEndian()));
            if (count * smallestEntryBytes > present - 2)
                return false;
        }
        if (type == static_cast<int>(juce::ByteOrder::littleEndianInt("INST")) &&
            length > in.getTotalLength() - in.getPosition())
            return false;
        if (!in.setPosition(chunkEnd + (chunkEnd & 1)))
            break;
    }
    return true;
}

// The framework's WAV reader names the channels of an extensible file (format 0xfffe) that its
// channel mask leaves out as "discrete" channels numbered upwards from 128, in a type that ends
// at 255: a header claiming more than 128 channels makes it build channel types that do not
// exist. It also allocates the length a metadata chunk (smpl, bext, inst, cue, LIST, ...)
// claims before reading it: a few bytes claiming gigabytes ask for gigabytes. Such files are
// kept from the reader: more than 128 extensible channels, or a chunk other than the audio data
// claiming more bytes than the file holds after its header. (The data chunk may claim more:
// streamed and cut-short files do, and the reader stops at the file's end.)
//
// The chunks are walked as the reader walks them, each padded to an even length. Some writers
// leave out the pad byte after a chunk of odd length: the reader then lands one byte into the
// next chunk, reads a length made of the chunk's name and its length, and skips what it takes
// for a chunk it does not know past the file's end. Such a file (the next chunk's name right
// where the pad byte should be) is no threat unless the misread name is one the reader reads
// into memory.
bool isWavChunkReadIntoMemory(int type) noexcept
{
    for (const char* name : {"bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"})
        if (type == static_cast<int>(juce::ByteOrder::littleEndianInt(name)))
            return true;
    return false;
}

// Four bytes that may name a chunk: printable ASCII.
bool namesAChunk(juce::InputStream& in, int64_t position)
{
    const auto back = in.getPosition();
    char name[4] = {};
    const bool read = in.setPosition(position) && in.read(name, 4) == 4;
    in.setPosition(back);
    return read && std::all_of(name, name + 4, [](char c) { return c >= 0x20 && c <= 0x7e; });
}

bool wavHeaderIsSafe(const juce::File& name, juce::InputStream& in)
{
    if (!name.hasFileExtension(".wav;.bwf"))
        return true;
    const auto riff = in.readInt();
    if (riff != static_cast<int>(juce::ByteOrder::littleEndianInt("RIFF")) &&
        riff != static_cast<int>(juce::ByteOrder::littleEndianInt("RF64")))
        return true; // the reader refuses it by itself

    constexpr int extensible = 0xfffe;
    constexpr int mostNameableChannels = 128;
    in.skipNextBytes(8);      // the length and "WAVE"
    int64_t unpaddedEnd = -1; // where the last chunk ended when its length was odd
    while (!in.isExhausted())
    {
        const auto type = in.readInt();
        const auto length = static_cast<int64_t>(static_cast<uint32_t>(in.readInt()));
        const auto chunkEnd = in.getPosition() + length;
        if (type != static_cast<int>(juce::ByteOrder::littleEndianInt("data")) &&
            length > in.getTotalLength() - in.getPosition())
        {
            const bool padByteLeftOut = unpaddedEnd >= 0 && namesAChunk(in, unpaddedEnd);
            if (!padByteLeftOut || isWavChunkReadIntoMemory(type))
                return false;
        }
        if (type == static_cast<int>(juce::ByteOrder::littleEndianInt("fmt ")))
        {
            const auto format = static_cast<uint16_t>(in.readShort());
            const auto channels = static_cast<uint16_t>(in.readShort());
            if (format == extensible && channels > mostNameableChannels)
                return false;
        }
        unpaddedEnd = (length & 1) != 0 ? chunkEnd : -1;
        if (!in.setPosition(chunkEnd + (length & 1)))
            break;
    }
    return true;
}

bool sourceRateIsSafe(double rate) noexcept
{
    return std::isfinite(rate) && rate > 0.0 && rate <= kHighestSourceRate;
}

bool readerIsSafe(const juce::AudioFormatReader& reader) noexcept
{
    if (!std::isfinite(reader.sampleRate) || reader.sampleRate > kHighestSourceRate)
        return false;
    // A header's -1 reaches here as 4294967295: the bits are checked before the product is
    // formed, so that it cannot overflow.
    if (reader.numChannels == 0 || reader.bitsPerSample == 0 || reader.bitsPerSample > 32)
        return false;
    const auto frameBytes = static_cast<int64_t>(reader.numChannels) * reader.bitsPerSample / 8;
    return frameBytes > 0 && frameBytes <= kLargestFrameBytes;
}
} // namespace

int64_t importReadLimit(double sourceRate, double speed, int zones) noexcept
{
    const double limit = sourceRate * kZoneSeconds * speed * zones;
    if (!(limit >= 1.0)) // also NaN
        return 0;
    return static_cast<int64_t>(std::min(limit, 9.0e18));
}

std::vector<float> mixFirstTwoChannelsToMono(const juce::AudioBuffer<float>& audio)
{
    const int channels = std::min(audio.getNumChannels(), 2);
    std::vector<float> mono(static_cast<size_t>(audio.getNumSamples()), 0.0f);
    if (channels < 1)
        return mono;

    const auto weight = static_cast<float>(channels);
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* source = audio.getReadPointer(ch);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += source[i] / weight;
    }
    return mono;
}

namespace
{
// A stream onto the file's bytes for the checks above, which read only headers. A stream that
// cannot be opened passes them: the framework's reader refuses that file by itself.
using OpenStream = std::function<std::unique_ptr<juce::InputStream>()>;

bool headersAreSafe(const juce::File& name, const OpenStream& open)
{
    for (const auto check : {aiffHeaderIsSafe, wavHeaderIsSafe})
    {
        const auto in = open();
        if (in != nullptr && !check(name, *in))
            return false;
    }
    return true;
}

// The reader of the first basic format that claims the file's extension and accepts its bytes,
// exactly as AudioFormatManager::createReaderFor(File) chooses for a file on disk.
std::unique_ptr<juce::AudioFormatReader> createReader(const juce::File& name, const OpenStream& open)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (auto* format : formats)
        if (format->canHandleFile(name))
            if (auto in = open())
                if (auto* reader = format->createReaderFor(in.release(), true))
                    return std::unique_ptr<juce::AudioFormatReader>(reader);
    return nullptr;
}

// The frames of a region import reads from a file that says it holds `fileLength` frames.
struct RegionFrames
{
    int64_t first = 0;  // the region's first frame in the file
    int64_t length = 0; // the frames of the region the file holds
    int64_t kept = 0;   // the frames import reads from its start
};

RegionFrames regionFrames(int64_t fileLength, double sampleRate, double speed, int zones, FrameRegion region)
{
    RegionFrames frames;
    frames.first = std::clamp<int64_t>(region.first, 0, std::max<int64_t>(fileLength, 0));
    const auto end = region.end < 0 ? fileLength
                                    : std::clamp<int64_t>(region.end, frames.first,
                                                          std::max<int64_t>(fileLength, frames.first));
    frames.length = end - frames.first;
    // Whatever the header claims, no more than one zone's worth of memory time is read.
    frames.kept = std::min(importReadLimit(sampleRate, speed, zones), frames.length);
    return frames;
}

AudioFileExcerpt readWithFrameworkReader(juce::AudioFormatReader& reader, double speed, int zones,
                                         FrameRegion region)
{
    AudioFileExcerpt excerpt;
    excerpt.sampleRate = reader.sampleRate;
    const auto frames =
        regionFrames(static_cast<int64_t>(reader.lengthInSamples), reader.sampleRate, speed, zones, region);
    excerpt.fileLength = frames.length;
    if (frames.kept <= 0)
    {
        excerpt.outcome = AudioFileExcerpt::Outcome::empty;
        return excerpt;
    }
    excerpt.framesRead = static_cast<int>(frames.kept);

    // Only the first two channels of a multichannel file are used.
    const int channels = std::min(static_cast<int>(reader.numChannels), 2);
    juce::AudioBuffer<float> audio(channels, excerpt.framesRead);
    audio.clear(); // a reader that fails part-way leaves silence, never stale memory
    reader.read(&audio, 0, excerpt.framesRead, frames.first, true, true);

    excerpt.mono = mixFirstTwoChannelsToMono(audio);
    excerpt.outcome = AudioFileExcerpt::Outcome::read;
    return excerpt;
}

// The same through libsndfile, which knows the format from the bytes. Where the decoding ends
// before the length the file claims, the file is taken to hold what was decoded.
AudioFileExcerpt readWithSndfile(SndfileSource& source, double speed, int zones, FrameRegion region)
{
    AudioFileExcerpt excerpt;
    if (!sourceRateIsSafe(source.sampleRate()) || source.numChannels() < 1)
        return excerpt;
    excerpt.sampleRate = source.sampleRate();
    const auto frames = regionFrames(source.lengthInFrames(), source.sampleRate(), speed, zones, region);
    excerpt.fileLength = frames.length;
    if (frames.kept <= 0)
    {
        excerpt.outcome = AudioFileExcerpt::Outcome::empty;
        return excerpt;
    }
    if (frames.first > 0 && !source.seek(frames.first))
        return excerpt;

    const int channels = std::min(source.numChannels(), 2);
    juce::AudioBuffer<float> audio(channels, static_cast<int>(frames.kept));
    const int decoded = source.read(audio, audio.getNumSamples());
    if (decoded <= 0)
    {
        excerpt.fileLength = 0;
        excerpt.outcome = AudioFileExcerpt::Outcome::empty;
        return excerpt;
    }
    if (decoded < audio.getNumSamples())
    {
        audio.setSize(channels, decoded, true);
        excerpt.fileLength = decoded;
    }
    excerpt.framesRead = decoded;
    excerpt.mono = mixFirstTwoChannelsToMono(audio);
    excerpt.outcome = AudioFileExcerpt::Outcome::read;
    return excerpt;
}

// The framework's readers first, so that every file they take reads exactly as it always has.
// They choose by the extension and check the content's own marks (RIFF and WAVE, FORM and AIFF,
// fLaC, Ogg Vorbis headers), so a file whose content is not the format its extension names is
// refused by them. What they refuse, or are kept from, goes to libsndfile, by its content.
AudioFileExcerpt readExcerpt(const juce::File& name, const OpenStream& open, double speed, int zones,
                             FrameRegion region)
{
    if (headersAreSafe(name, open))
        if (const auto reader = createReader(name, open); reader != nullptr && readerIsSafe(*reader))
            return readWithFrameworkReader(*reader, speed, zones, region);

    if (!SndfileSource::available())
    {
        AudioFileExcerpt missing;
        missing.outcome = AudioFileExcerpt::Outcome::decoderMissing;
        return missing;
    }
    SndfileSource source(open());
    if (!source.isOpen())
        return {};
    return readWithSndfile(source, speed, zones, region);
}
} // namespace

AudioFileExcerpt readAudioFileExcerpt(const juce::File& file, double speed, int zones, FrameRegion region)
{
    return readExcerpt(
        file,
        [&file]() -> std::unique_ptr<juce::InputStream>
        {
            auto in = std::make_unique<juce::FileInputStream>(file);
            if (!in->openedOk())
                return nullptr;
            return in;
        },
        speed, zones, region);
}

AudioFileExcerpt readAudioFileExcerpt(const juce::MemoryBlock& bytes, const juce::String& fileName,
                                      double speed, int zones, FrameRegion region)
{
    return readExcerpt(
        juce::File::createFileWithoutCheckingPath(fileName),
        [&bytes]() -> std::unique_ptr<juce::InputStream>
        { return std::make_unique<juce::MemoryInputStream>(bytes, false); },
        speed, zones, region);
}
} // namespace ostravel
