#pragma once

#include <cstdint>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace ostravel
{
// The part of an audio file that file import takes into the sample memory: at most one zone's
// worth of memory time (2.5 s times the import speed) from its start, mixed to mono.

// The most frames import reads at a source rate and speed: truncate(rate x 2.5 x speed),
// evaluated in that order in double precision; 0 when that is not a positive number. A chop,
// which cuts one file into the pads of a bank, reads `zones` times as much.
int64_t importReadLimit(double sourceRate, double speed, int zones = 1) noexcept;

// Mono in single precision from the first two channels of `audio`, each weighted 1 / c, where c
// is the number of channels the buffer holds (1 or 2).
std::vector<float> mixFirstTwoChannelsToMono(const juce::AudioBuffer<float>& audio);

struct AudioFileExcerpt
{
    enum class Outcome
    {
        unreadable,     // no reader accepted the file
        decoderMissing, // the framework's readers refused it and libsndfile cannot be opened
        empty,          // readable, but there is nothing to read
        read
    };

    Outcome outcome = Outcome::unreadable;
    std::vector<float> mono; // the frames read, mixed to mono
    double sampleRate = 0.0; // the file's rate
    int64_t fileLength = 0;  // frames the file (or the region read) says it holds
    int framesRead = 0;

    // True when the file holds more than import reads from it.
    bool trimmed() const noexcept { return fileLength > framesRead; }
};

// The frames of a file an excerpt starts from: [first, end), clamped to the file; an `end` below
// zero means the file's end. The whole file by default, as import reads it.
struct FrameRegion
{
    int64_t first = 0;
    int64_t end = -1;
};

// Reads the excerpt from the region's first frame on: with the framework's basic formats (WAV,
// AIFF, FLAC, Ogg Vorbis) chosen by the extension, exactly as they always read; a file they
// refuse (another format, or content that is not what its extension names) or cannot safely
// handle, with libsndfile, by its content (W64, RF64, AIFF-C, CAF, Opus, MP3, WAV of other
// sample formats, ...). Never throws; a file neither reads counts as unreadable (or as
// decoderMissing when libsndfile is not there to try), and however
// many frames a header claims, no more than importReadLimit() frames are read. With a region,
// `fileLength` counts the frames of the region the file holds.
AudioFileExcerpt readAudioFileExcerpt(const juce::File& file, double speed, int zones = 1,
                                      FrameRegion region = {});

// The same for a file's bytes held in memory (a file inside an archive): `fileName` picks the
// framework's reader by its extension exactly as the file's own name would, so the same bytes
// give the same excerpt.
AudioFileExcerpt readAudioFileExcerpt(const juce::MemoryBlock& bytes, const juce::String& fileName,
                                      double speed, int zones = 1, FrameRegion region = {});
} // namespace ostravel
