#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

namespace ostravel
{
// Real audio files for the import tests, written with the framework's own writers into a
// folder that lives as long as the fixture.
namespace AudioFileFixtures
{
enum class Kind
{
    wav16,
    wav24,
    wavFloat,
    aiff,
    flac,
    ogg
};

inline const char* describe(Kind kind)
{
    switch (kind)
    {
        case Kind::wav16:
            return "16-bit WAV";
        case Kind::wav24:
            return "24-bit WAV";
        case Kind::wavFloat:
            return "32-bit float WAV";
        case Kind::aiff:
            return "AIFF";
        case Kind::flac:
            return "FLAC";
        case Kind::ogg:
            return "Ogg Vorbis";
    }
    return "?";
}

inline const char* extensionOf(Kind kind)
{
    switch (kind)
    {
        case Kind::wav16:
        case Kind::wav24:
        case Kind::wavFloat:
            return ".wav";
        case Kind::aiff:
            return ".aiff";
        case Kind::flac:
            return ".flac";
        case Kind::ogg:
            return ".ogg";
    }
    return "";
}

// A name for parameterised test cases.
inline std::string identifierOf(Kind kind)
{
    const char* names[] = {"Wav16", "Wav24", "WavFloat", "Aiff", "Flac", "Ogg"};
    return names[static_cast<int>(kind)];
}

// A scratch folder, deleted with everything in it when the fixture goes: in the system's
// temporary folder, or in the one given (the build folder).
struct ScratchFolder
{
    juce::File folder;

    explicit ScratchFolder(
        const juce::File& parent = juce::File::getSpecialLocation(juce::File::tempDirectory))
        : folder(parent.getNonexistentChildFile("ostravel-import", "", false))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    juce::File writeBytes(const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto target = file(name);
        target.replaceWithData(bytes.getData(), bytes.getSize());
        return target;
    }
};

// `frames` frames of `channels` channels, sample i of channel c given by `value(c, i)`.
inline juce::AudioBuffer<float> makeAudio(int channels, int frames,
                                          const std::function<float(int, int)>& value)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample(c, i, value(c, i));
    return audio;
}

inline float sine(int i, double frequency, double rate, float amplitude)
{
    return amplitude *
           static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
}

// Writes `audio` at `rate` as a file of the given kind; the file name gets the kind's extension
// unless `name` already has one.
inline juce::File write(const ScratchFolder& scratch, Kind kind, const juce::String& name, double rate,
                        const juce::AudioBuffer<float>& audio)
{
    auto target = scratch.file(name.containsChar('.') ? name : name + extensionOf(kind));
    target.deleteFile();
    auto stream = std::unique_ptr<juce::OutputStream>(target.createOutputStream().release());
    if (stream == nullptr)
        return {};

    std::unique_ptr<juce::AudioFormat> format;
    int bits = 16;
    int quality = 0;
    switch (kind)
    {
        case Kind::wav16:
            format = std::make_unique<juce::WavAudioFormat>();
            break;
        case Kind::wav24:
            format = std::make_unique<juce::WavAudioFormat>();
            bits = 24;
            break;
        case Kind::wavFloat:
            format = std::make_unique<juce::WavAudioFormat>();
            bits = 32;
            break;
        case Kind::aiff:
            format = std::make_unique<juce::AiffAudioFormat>();
            break;
        case Kind::flac:
            format = std::make_unique<juce::FlacAudioFormat>();
            bits = 24;
            break;
        case Kind::ogg:
            format = std::make_unique<juce::OggVorbisAudioFormat>();
            bits = 32;
            quality = 8; // 256 kbps: close enough to the source for level checks
            break;
    }

    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), rate, static_cast<unsigned int>(audio.getNumChannels()), bits, {}, quality));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now
    if (audio.getNumSamples() > 0 && !writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
        return {};
    return target;
}

// An audio file as floats, with its rate and sample size; no channels when it cannot be read.
struct ReadBack
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;

    std::vector<float> channel(int index) const
    {
        const auto* data = audio.getReadPointer(index);
        return {data, data + audio.getNumSamples()};
    }
};

inline ReadBack read(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    ReadBack result;
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return result;
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = reader->bitsPerSample;
    result.audio.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&result.audio, 0, static_cast<int>(reader->lengthInSamples), 0, true, true);
    return result;
}

// --- Hand-made headers, for files no writer would produce ------------------------------------

inline void appendTag(juce::MemoryOutputStream& out, const char* tag)
{
    out.write(tag, 4);
}

// The size field of a chunk that holds the claimed data and `overhead` more bytes; at most what
// the 32-bit field can say.
inline juce::uint32 containerSize(juce::uint32 claimedDataBytes, juce::uint32 overhead)
{
    return static_cast<juce::uint32>(
        std::min<juce::uint64>(juce::uint64{claimedDataBytes} + overhead, 0xffffffffu));
}

// A PCM WAV whose header states `claimedDataBytes` of data, followed by `frames` frames of
// silence (whatever the claim).
inline juce::MemoryBlock wavWithHeader(int channels, int rate, int bits, juce::uint32 claimedDataBytes,
                                       int frames)
{
    juce::MemoryOutputStream out;
    const int frameBytes = channels * bits / 8;
    appendTag(out, "RIFF");
    out.writeInt(static_cast<int>(containerSize(claimedDataBytes, 36)));
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    out.writeInt(16);
    out.writeShort(1); // PCM
    out.writeShort(static_cast<short>(channels));
    out.writeInt(rate);
    out.writeInt(static_cast<int>(static_cast<juce::uint32>(static_cast<juce::int64>(rate) * frameBytes)));
    out.writeShort(static_cast<short>(frameBytes));
    out.writeShort(static_cast<short>(bits));
    appendTag(out, "data");
    out.writeInt(static_cast<int>(claimedDataBytes));
    out.writeRepeatedByte(0, static_cast<size_t>(frames) * static_cast<size_t>(std::max(frameBytes, 1)));
    return out.getMemoryBlock();
}

// A big-endian PCM AIFF at 44100 Hz whose header states `claimedFrames` frames and a sound data
// chunk of `claimedDataBytes`, followed by `frames` frames of silence. The sound data chunk
// comes first when `soundChunkFirst` is set (the format allows either order).
inline juce::MemoryBlock aiffWithHeader(int channels, int bits, juce::uint32 claimedFrames,
                                        juce::uint32 claimedDataBytes, int frames,
                                        bool soundChunkFirst = false)
{
    const int frameBytes = std::max(channels * bits / 8, 1);

    juce::MemoryOutputStream common;
    appendTag(common, "COMM");
    common.writeIntBigEndian(18);
    common.writeShortBigEndian(static_cast<short>(channels));
    common.writeIntBigEndian(static_cast<int>(claimedFrames));
    common.writeShortBigEndian(static_cast<short>(bits));
    const juce::uint8 rate44100[10] = {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0};
    common.write(rate44100, sizeof(rate44100));

    juce::MemoryOutputStream sound;
    appendTag(sound, "SSND");
    sound.writeIntBigEndian(static_cast<int>(containerSize(claimedDataBytes, 8)));
    sound.writeIntBigEndian(0); // offset
    sound.writeIntBigEndian(0); // block size
    sound.writeRepeatedByte(0, static_cast<size_t>(frames) * static_cast<size_t>(frameBytes));

    juce::MemoryOutputStream out;
    appendTag(out, "FORM");
    out.writeIntBigEndian(static_cast<int>(containerSize(claimedDataBytes, 46)));
    appendTag(out, "AIFF");
    if (soundChunkFirst)
        out << sound.getMemoryBlock() << common.getMemoryBlock();
    else
        out << common.getMemoryBlock() << sound.getMemoryBlock();
    return out.getMemoryBlock();
}
} // namespace AudioFileFixtures
} // namespace ostravel
