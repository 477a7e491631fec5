/*
 * Decodes an audio stream through libsndfile, which calls back into the Stream held here for its
 * bytes. The constructor opens the decoder and copies the format's figures; if any step fails, the
 * handle stays null, and seeking and reading then report failure or no frames. Reading continues
 * from the decoder's current frame, so a seek decides where the next read starts.
 */
#include "memory/SndfileSource.h"

#include <algorithm>
#include <vector>

#include "memory/SndfileLibrary.h"

namespace ostravel
{
// libsndfile reads through these callbacks, so a file on disk and a file's bytes held in memory
// (read out of an archive) decode alike, and no file name can sway the format it recognises.
struct SndfileSource::Stream
{
    std::unique_ptr<juce::InputStream> in;

    // `user` is the Stream pointer given to sf_open_virtual.
    static juce::InputStream& of(void* user) { return *static_cast<Stream*>(user)->in; }

    static sf_count_t length(void* user) { return of(user).getTotalLength(); }

    static sf_count_t seek(sf_count_t offset, int whence, void* user)
    {
        auto& in = of(user);
        // SEEK_SET counts from 0; -10 from the end of a 100-byte stream leads to 90.
        const int64_t base = whence == SEEK_CUR   ? in.getPosition()
                             : whence == SEEK_END ? in.getTotalLength()
                                                  : 0;
        // A target before the start is refused with the position unchanged: -10 from position 4
        // would be -6.
        if (offset < 0 && base + offset < 0)
            return -1;
        in.setPosition(base + offset);
        // Reports where the stream really is, which need not be the position asked for.
        return in.getPosition();
    }

    static sf_count_t read(void* destination, sf_count_t bytes, void* user)
    {
        auto& in = of(user);
        sf_count_t done = 0;
        // The framework's streams read at most an int's worth at a time.
        while (done < bytes)
        {
            const auto chunk = static_cast<int>(std::min<sf_count_t>(bytes - done, 1 << 30));
            const auto got = in.read(static_cast<char*>(destination) + done, chunk);
            // The end of the stream or an error ends the loop, and the short count tells
            // libsndfile.
            if (got <= 0)
                break;
            done += got;
        }
        return done;
    }

    static sf_count_t tell(void* user) { return of(user).getPosition(); }
};

bool SndfileSource::available()
{
    return sndfileLibrary() != nullptr;
}

SndfileSource::SndfileSource(std::unique_ptr<juce::InputStream> in)
    : stream(std::make_unique<Stream>())
    , sndfile(sndfileLibrary())
{
    if (in == nullptr || sndfile == nullptr)
        return;
    stream->in = std::move(in);
    SF_VIRTUAL_IO io{&Stream::length, &Stream::seek, &Stream::read, nullptr, &Stream::tell};
    // Zeroed because libsndfile expects a format of 0 when it is to recognise the file itself.
    SF_INFO info{};
    // The decoder keeps the Stream pointer for its later callbacks, so the Stream lives on the
    // heap at a fixed address for as long as the handle is open.
    handle = sndfile->sf_open_virtual(&io, SFM_READ, &info, stream.get());
    if (handle == nullptr)
        return;
    frameCount = info.frames;
    rate = static_cast<double>(info.samplerate);
    channels = info.channels;
}

SndfileSource::~SndfileSource()
{
    // Closed in the destructor's body, while the members, and so the stream the callbacks use,
    // still exist.
    if (handle != nullptr)
        sndfile->sf_close(handle);
}

double SndfileSource::sampleRate() const noexcept
{
    return rate;
}

int SndfileSource::numChannels() const noexcept
{
    return channels;
}

int64_t SndfileSource::lengthInFrames() const noexcept
{
    return frameCount;
}

bool SndfileSource::seek(int64_t frame) noexcept
{
    // sf_seek returns the frame reached or -1, so anything but the requested frame counts as
    // failure.
    return handle != nullptr && sndfile->sf_seek(handle, frame, SEEK_SET) == frame;
}

int SndfileSource::read(juce::AudioBuffer<float>& audio, int frames)
{
    if (handle == nullptr || channels < 1)
        return 0;
    // Surplus file channels are decoded but dropped; surplus buffer channels are left untouched.
    const int kept = std::min(audio.getNumChannels(), channels);
    frames = std::min(frames, audio.getNumSamples());

    // Decoded in blocks of at most 64k interleaved values, whatever the channel count.
    constexpr int blockValues = 1 << 16;
    // Stereo gives 32768 frames a block. At least one frame is kept, however many channels there
    // are, or the loop could not advance.
    const int blockFrames = std::max(1, blockValues / channels);
    std::vector<float> block(static_cast<size_t>(blockFrames) * static_cast<size_t>(channels));

    int done = 0;
    while (done < frames)
    {
        const auto wanted = std::min(blockFrames, frames - done);
        const auto got = static_cast<int>(sndfile->sf_readf_float(handle, block.data(), wanted));
        if (got <= 0)
            break;
        for (int c = 0; c < kept; ++c)
        {
            float* destination = audio.getWritePointer(c, done);
            // Picks one channel out of the interleaved block: in stereo, frame 3 of channel 1 is
            // value 7.
            for (int i = 0; i < got; ++i)
                destination[i] =
                    block[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
        done += got;
        // A short block means the decoder has no more to give, so it is not asked again.
        if (got < wanted)
            break;
    }
    return done;
}
} // namespace ostravel
