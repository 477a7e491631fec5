#pragma once

#include <cstdint>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

struct sf_private_tag; // libsndfile's SNDFILE

namespace ostravel
{
struct SndfileFunctions;

// An audio file's bytes decoded by libsndfile, which recognises the format by the content
// alone (never by the name): WAV of every sample format and chunk layout, W64, RF64, AIFF and
// AIFF-C, CAF, FLAC, Ogg Vorbis, Opus, MP3 and the older formats it knows. The import turns to it
// for the files the framework's readers refuse. libsndfile is opened on the first source made.
class SndfileSource
{
public:
    // Whether libsndfile could be opened; without it every source stays closed.
    static bool available();

    // Reads from `in`, which it keeps; a stream libsndfile recognises no format in stays closed.
    explicit SndfileSource(std::unique_ptr<juce::InputStream> in);
    ~SndfileSource();
    SndfileSource(const SndfileSource&) = delete;
    SndfileSource& operator=(const SndfileSource&) = delete;

    bool isOpen() const noexcept { return handle != nullptr; }
    double sampleRate() const noexcept;
    int numChannels() const noexcept;
    // The frames the file says it holds: a header's claim, or a decoder's count.
    int64_t lengthInFrames() const noexcept;

    // Moves to the frame `frame`; false when the decoder cannot get there.
    bool seek(int64_t frame) noexcept;

    // Decodes up to `frames` frames into `audio` from its frame 0, as the framework's readers
    // give them: each value the file's sample as a float in -1..1 (integer samples divided by
    // two to the power of their width less one), channel c of the buffer the file's channel c.
    // Returns the frames decoded, fewer at the end of the file or where it stops decoding.
    int read(juce::AudioBuffer<float>& audio, int frames);

private:
    struct Stream;
    std::unique_ptr<Stream> stream;
    const SndfileFunctions* sndfile;
    sf_private_tag* handle = nullptr; // closed with the source
    int64_t frameCount = 0;
    double rate = 0.0;
    int channels = 0;
};
} // namespace ostravel
