#include "processor/PadBounceRendering.h"

#include <algorithm>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/MidiNoteMap.h"
#include "processor/OfflineInstrument.h"
#include "processor/OfflinePlay.h"

namespace ostravel
{
namespace
{
constexpr int kBitsPerSample = 24;
constexpr int kMixChannels = 2;
constexpr juce::uint8 kFullVelocity = 127;

// A host with no transport: the sequencer in host sync stands still, so only the note plays.
class NoTransport final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};

// The Mix of the whole render, kept for the file.
class MixCollector final : public RenderSink
{
public:
    juce::AudioBuffer<float> mix{kMixChannels, 0};
    int length = 0;

    bool write(const juce::AudioBuffer<float>& audio, int numSamples) override
    {
        if (length + numSamples > mix.getNumSamples())
            mix.setSize(kMixChannels, std::max(2 * mix.getNumSamples(), length + numSamples), true, false,
                        true);
        for (int channel = 0; channel < kMixChannels; ++channel)
            mix.copyFrom(channel, length, audio, channel, 0, numSamples);
        length += numSamples;
        return true;
    }
};

// The 24-bit stereo WAV file of `audio`, as the renderer writes one.
bool wavFileOf(const juce::AudioBuffer<float>& audio, int length, double sampleRate, juce::MemoryBlock& file)
{
    auto stream = std::make_unique<juce::MemoryOutputStream>(file, false);
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned>(kMixChannels), kBitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const bool written = writer->writeFromAudioSampleBuffer(audio, 0, length);
    writer.reset(); // completes the header
    return written;
}
} // namespace

std::optional<PadBounceAudio> renderPadBounce(const juce::MemoryBlock& state, int slot, double rate)
{
    // The hit is played by an instrument of its own, restored from the state, so that the
    // instrument the state came from keeps its voices, filters and clock and no lock of it is
    // held while this plays. The renderer plays a one-note MIDI file through exactly the same
    // loop.
    auto offline = std::make_unique<OfflineInstrument>();
    if (!offline->instrument().files().restoreState(state.getData(), state.getSize()))
        return std::nullopt;

    OfflinePass pass;
    pass.sampleRate = rate;
    pass.midi.push_back({0, juce::MidiMessage::noteOn(kDrumChannel, kFirstPadNote + slot, kFullVelocity)});
    NoTransport transport;
    MixCollector collector;
    const auto result = playOffline(
        *offline, pass, transport, [](int64_t, int) {}, collector);

    PadBounceAudio audio;
    if (!result.written || !wavFileOf(collector.mix, collector.length, rate, audio.wav))
        return std::nullopt;
    audio.seconds = static_cast<double>(collector.length) / rate;
    return audio;
}
} // namespace ostravel
