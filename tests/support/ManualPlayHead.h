#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostravel
{
// A host transport that a test moves by hand: what the play head reports for the next block.
// The PPQ position follows the sample time from `startPpq` at a fixed tempo, as a host computes it.
class ManualPlayHead final : public juce::AudioPlayHead
{
public:
    bool playing = true;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    double startPpq = 0.0;
    juce::int64 timeInSamples = 0;

    double ppq() const { return startPpq + static_cast<double>(timeInSamples) * bpm / (60.0 * sampleRate); }

    void advance(int samples) { timeInSamples += samples; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setTimeInSamples(timeInSamples);
        info.setPpqPosition(ppq());
        info.setBpm(bpm);
        info.setTimeSignature(TimeSignature{});
        return info;
    }
};
} // namespace ostravel
