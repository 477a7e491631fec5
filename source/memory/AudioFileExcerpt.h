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
        unreadable, // no reader accepted the file
        empty,      // readable, but there is nothing to read
        read
    };

    Outcome outcome = Outcome::unreadable;
    std::vector<float> mono; // the frames read, mixed to mono
    double sampleRate = 0.0; // the file's rate
    int64_t fileLength = 0;  // frames the file says it holds
    int framesRead = 0;

    // True when the file holds more than import reads from it.
    bool trimmed() const noexcept { return fileLength > framesRead; }
};

// Reads the excerpt with the framework's basic formats (WAV, AIFF, FLAC, Ogg Vorbis). Never
// throws; a file the readers cannot safely handle counts as unreadable, and however many frames
// a header claims, no more than importReadLimit() frames are read.
AudioFileExcerpt readAudioFileExcerpt(const juce::File& file, double speed, int zones = 1);
} // namespace ostravel
