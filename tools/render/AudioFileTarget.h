#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "RenderOptions.h"

namespace ostravel
{
// One audio file the renderer writes. The audio goes into a hidden temporary file beside the
// target; only `commit` moves it over the target, after every byte was written. Until then,
// and whenever something fails, an existing target keeps its content, and the temporary file
// is removed when the object goes.
class AudioFileTarget
{
public:
    ~AudioFileTarget();

    // Opens the temporary file and a 24-bit writer of `kind` for it; null with `error` set when
    // that fails.
    static std::unique_ptr<AudioFileTarget> open(const juce::File& target, AudioFileKind kind,
                                                 double sampleRate, int channels, juce::String& error);

    // Writes `numSamples` of the channels `firstChannel` onwards of `audio`.
    bool write(const juce::AudioBuffer<float>& audio, int firstChannel, int numSamples);

    // Finishes the file and moves it over the target.
    bool commit(juce::String& error);

    const juce::File& target() const { return targetFile; }

private:
    AudioFileTarget(const juce::File& target, std::unique_ptr<juce::TemporaryFile> temporary,
                    std::unique_ptr<juce::FileOutputStream> stream);

    juce::File targetFile;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int channelCount = 0;
    bool failed = false;
};
} // namespace ostravel
