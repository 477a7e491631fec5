/*
 * Writes audio as 24-bit FLAC or WAV into a temporary file and puts it in place of the target only
 * on commit, so an existing target keeps its content until then. The order is open, any number of
 * writes, then one commit; destroying the object without a commit discards the temporary file. A
 * failure is remembered in a flag shared by write and commit, so one failed block prevents the
 * replacement.
 */
#include "AudioFileTarget.h"

namespace ostravel
{
namespace
{
constexpr int kBitsPerSample = 24;

// The writer owns the stream it is given and deletes it when it finishes the file. This one
// only passes the bytes on to the file stream the target keeps, so that a failed write (a
// full disk) can still be seen after the writer is gone.
class PassingOnStream final : public juce::OutputStream
{
public:
    explicit PassingOnStream(juce::FileOutputStream& destination)
        : out(destination)
    {
    }

    void flush() override { out.flush(); }
    bool setPosition(juce::int64 position) override { return out.setPosition(position); }
    juce::int64 getPosition() override { return out.getPosition(); }
    bool write(const void* data, size_t numBytes) override { return out.write(data, numBytes); }

private:
    // Not owned: the file stream must outlive the writer that holds this object, because finishing
    // the file still writes through it.
    juce::FileOutputStream& out;
};

std::unique_ptr<juce::AudioFormat> formatFor(AudioFileKind kind)
{
    if (kind == AudioFileKind::flac24)
        return std::make_unique<juce::FlacAudioFormat>();
    return std::make_unique<juce::WavAudioFormat>();
}
} // namespace

AudioFileTarget::AudioFileTarget(const juce::File& target, std::unique_ptr<juce::TemporaryFile> temporaryFile,
                                 std::unique_ptr<juce::FileOutputStream> fileStream)
    : targetFile(target)
    , temporary(std::move(temporaryFile))
    , stream(std::move(fileStream))
{
}

AudioFileTarget::~AudioFileTarget()
{
    // The writer goes first, as its destructor may still write to the stream. The stream then
    // closes the file before the temporary is deleted.
    writer.reset();
    stream.reset();
    temporary.reset(); // deletes the temporary file unless it was moved over the target
}

std::unique_ptr<AudioFileTarget> AudioFileTarget::open(const juce::File& target, AudioFileKind kind,
                                                       double sampleRate, int channels, juce::String& error)
{
    const auto name = target.getFullPathName();
    if (target.isDirectory())
    {
        error = name + ": is a folder";
        return {};
    }
    if (!target.getParentDirectory().isDirectory())
    {
        error = "cannot write " + name + ": no such folder";
        return {};
    }

    auto temporary = std::make_unique<juce::TemporaryFile>(target, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream>(temporary->getFile());
    if (!stream->openedOk())
    {
        error = "cannot write " + name + ": " + stream->getStatus().getErrorMessage();
        return {};
    }

    std::unique_ptr<AudioFileTarget> file(
        new AudioFileTarget(target, std::move(temporary), std::move(stream)));
    auto format = formatFor(kind);
    auto passingOn = std::make_unique<PassingOnStream>(*file->stream);
    // The writer takes the stream over only if one is created. On null, passingOn still owns it
    // and frees it on return, while file cleans up the temporary.
    file->writer.reset(format->createWriterFor(passingOn.get(), sampleRate,
                                               static_cast<unsigned int>(channels), kBitsPerSample, {}, 0));
    if (file->writer == nullptr)
    {
        error = "cannot write " + name + ": no " + format->getFormatName() + " writer for this file";
        return {};
    }
    passingOn.release(); // the writer owns it now
    file->channelCount = channels;
    return file;
}

bool AudioFileTarget::write(const juce::AudioBuffer<float>& audio, int firstChannel, int numSamples)
{
    // After a failure, later blocks are skipped and still report false. An empty block counts as
    // success and never reaches the writer.
    if (failed || numSamples <= 0)
        return !failed;

    const float* channels[16] = {};
    jassert(channelCount <= 16);
    // File channel 0 comes from firstChannel: with firstChannel 2 and two channels, buffer
    // channels 2 and 3 are written.
    for (int channel = 0; channel < channelCount; ++channel)
        channels[channel] = audio.getReadPointer(firstChannel + channel);
    failed =
        !writer->writeFromFloatArrays(channels, channelCount, numSamples) || stream->getStatus().failed();
    return !failed;
}

// Call this once and write nothing afterwards, since writer and stream are gone when it returns.
bool AudioFileTarget::commit(juce::String& error)
{
    const auto name = targetFile.getFullPathName();
    writer.reset(); // completes the header
    if (!failed)
    {
        // Pushes out buffered bytes, so a full disk shows up now, while the target is still
        // untouched.
        stream->flush();
        failed = stream->getStatus().failed();
    }
    // The file has to be closed before it can be moved over the target on every platform.
    stream.reset();

    if (failed)
    {
        error = "cannot write " + name + ": the disk may be full";
        return false;
    }
    if (!temporary->overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + name;
        return false;
    }
    return true;
}
} // namespace ostravel
