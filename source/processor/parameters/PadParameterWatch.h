#pragma once

#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// Tells the audio thread whether any pad parameter changed since it last asked, so that the
// per-block snapshot of the 32 pads is rebuilt only after a change. The parameter tree calls
// this listener on whatever thread sets a value, after the new raw value is stored; the count
// it bumps is the only thing the audio thread reads while nothing changes.
class PadParameterWatch final : private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit PadParameterWatch(juce::AudioProcessorValueTreeState& state);
    ~PadParameterWatch() override;

    // Audio thread: true on the first call and whenever a pad parameter changed since the
    // previous call. A change that lands while the caller rebuilds is reported again next time.
    bool takeChange() noexcept
    {
        const auto now = changes.load();
        if (seenOnce && now == seen)
            return false;
        seen = now;
        seenOnce = true;
        return true;
    }

private:
    void parameterChanged(const juce::String& parameterId, float newValue) override;

    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<std::uint32_t> changes{0};
    std::uint32_t seen = 0; // audio thread only
    bool seenOnce = false;  // audio thread only

    JUCE_DECLARE_NON_COPYABLE(PadParameterWatch)
};
} // namespace ostravel
