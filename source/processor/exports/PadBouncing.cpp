#include <algorithm>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/MidiNoteMap.h"
#include "engine/PadName.h"
#include "persistence/SafeFileName.h"
#include "persistence/WholeFile.h"
#include "processor/Quarnel.h"
#include "processor/exports/Exports.h"
#include "processor/exports/OfflinePlay.h"
#include "processor/files/StateFiles.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterStore.h"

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

Exports::Exports(const ParameterStore& parameterStore, const InstrumentLocks& instrumentLocks,
                 const Kit& instrumentKit, const Sequences& instrumentSequences, const StateFiles& stateFiles)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , kit(instrumentKit)
    , sequences(instrumentSequences)
    , files(stateFiles)
{
}

juce::String Exports::padBounceFileName(int slot) const
{
    return safeFileName(kit.padTitle(slot), padName(slot)) + ".wav";
}

PadBounceOutcome Exports::bouncePad(int slot, const juce::File& target, double rate) const
{
    PadBounceOutcome outcome;
    outcome.pad = kit.padTitle(slot);
    outcome.file = target;
    outcome.sampleRate = rate;
    if (kit.copySlot(slot).isEmpty())
        return outcome;

    // The hit is played by an instrument of its own, restored from this one's state, so that
    // this one's voices, filters and clock are left alone and no lock is held while it plays.
    // The renderer plays a one-note MIDI file through exactly the same loop.
    juce::MemoryBlock state;
    files.saveState(state);
    auto offline = std::make_unique<Quarnel>();
    const bool restored = offline->instrument().files().restoreState(state.getData(), state.getSize());
    jassert(restored); // a state this instrument saved is always accepted
    juce::ignoreUnused(restored);

    OfflinePass pass;
    pass.sampleRate = rate;
    pass.midi.push_back({0, juce::MidiMessage::noteOn(kDrumChannel, kFirstPadNote + slot, kFullVelocity)});
    NoTransport transport;
    MixCollector collector;
    const auto result = playOffline(
        *offline, pass, transport, [](int64_t, int) {}, collector);

    juce::MemoryBlock file;
    if (!result.written || !wavFileOf(collector.mix, collector.length, rate, file) ||
        !writeFileReplacing(target, file))
    {
        outcome.kind = PadBounceOutcome::Kind::unwritable;
        return outcome;
    }
    outcome.kind = PadBounceOutcome::Kind::bounced;
    outcome.seconds = static_cast<double>(collector.length) / rate;
    return outcome;
}
} // namespace ostravel
