#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "OfflineRender.h"
#include "support/AudioFileFixtures.h"
#include "support/ToolProcess.h"

namespace ostravel
{
// What the renderer tests share: the built tool, a sink that keeps the audio in memory, and
// reading the files the tool wrote.
namespace RenderRig
{
inline juce::File tool()
{
    return juce::File(OSTRAVEL_RENDER_TOOL);
}

inline ToolProcess::Result runTool(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    return ToolProcess::run(tool(), arguments, workingDirectory);
}

// Keeps everything the render gives it.
struct MemorySink final : RenderSink
{
    juce::AudioBuffer<float> audio;
    int length = 0;

    bool write(const juce::AudioBuffer<float>& block, int numSamples) override
    {
        if (audio.getNumChannels() == 0)
            audio.setSize(block.getNumChannels(), 1 << 16);
        if (length + numSamples > audio.getNumSamples())
            audio.setSize(audio.getNumChannels(), std::max(2 * audio.getNumSamples(), length + numSamples),
                          true, true);
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            audio.copyFrom(channel, length, block, channel, 0, numSamples);
        length += numSamples;
        return true;
    }

    std::vector<float> channel(int index) const
    {
        const auto* data = audio.getReadPointer(index);
        return {data, data + length};
    }

    bool sameAs(const MemorySink& other) const
    {
        if (length != other.length || audio.getNumChannels() != other.audio.getNumChannels())
            return false;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            if (!std::equal(audio.getReadPointer(channel), audio.getReadPointer(channel) + length,
                            other.audio.getReadPointer(channel)))
                return false;
        return true;
    }
};

// A fresh instrument (the demo kit unless `setUp` changes it) rendering `plan`.
inline MemorySink render(const RenderPlan& plan, const std::function<void(OfflineInstrument&)>& setUp = {})
{
    OfflineInstrument processor;
    if (setUp)
        setUp(processor);
    MemorySink sink;
    renderOffline(processor, plan, sink);
    return sink;
}

// A file's bytes, empty when it cannot be read.
inline juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// The first sample at which a channel is not silent, or -1.
inline int64_t firstSound(const std::vector<float>& channel)
{
    const auto found = std::find_if(channel.begin(), channel.end(), [](float v) { return v != 0.0f; });
    return found == channel.end() ? -1 : static_cast<int64_t>(found - channel.begin());
}
} // namespace RenderRig
} // namespace ostravel
