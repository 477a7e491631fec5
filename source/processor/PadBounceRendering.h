#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace ostravel
{
// One pad's hit as a file, made from nothing but a state document.
struct PadBounceAudio
{
    juce::MemoryBlock wav; // 24-bit stereo
    double seconds = 0.0;  // from the note to the end of its tail
};

// Plays note 36 + `slot` at full velocity at sample 0 on an offline instrument restored from
// `state`, with no transport, through the renderer's loop at `rate`, until its tail has died
// away, and makes the Mix a 24-bit stereo WAV file: the same samples as the renderer's `--midi`
// render of that note. Nothing when the state is refused or the file cannot be made.
std::optional<PadBounceAudio> renderPadBounce(const juce::MemoryBlock& state, int slot, double rate);
} // namespace ostravel
