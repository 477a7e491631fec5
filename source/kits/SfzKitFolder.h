#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/PadSettings.h"
#include "kits/KitExportOutcome.h"

namespace ostravel
{
// A kit as an SFZ folder: one mono 16-bit WAV file at the memory rate per pad that holds a
// sample, holding exactly the memory's 12-bit values (each x 16), and one .sfz file that maps
// note 36 + slot to it with the pad's level, tune, play region, loop, reverse and, for pads
// sharing an output, a choke group. What SFZ has no words for (playback without interpolation,
// the output filters, decay) is said in a comment.

// One pad that holds a sample, as the kit has it now.
struct SfzPad
{
    int slot = 0;
    juce::String name; // the sample's
    std::vector<int16_t> samples;
    PadSettings settings;
};

// Writes one whole file; false when any byte did not reach it. A seam for the tests' full disk.
using WholeFileWriter = std::function<bool(const juce::File&, const juce::MemoryBlock&)>;

// "A1 Low Kick.wav", made safe for every file system.
juce::String sfzSampleFileName(int slot, const juce::String& name);
// The .sfz file's text for `pads`.
juce::String sfzText(const std::vector<SfzPad>& pads);
// The WAV file of one pad's memory values.
juce::MemoryBlock memoryWavOf(const std::vector<int16_t>& samples);

// Writes the folder `target` (its .sfz named after it) all or nothing: every file goes into a
// hidden folder beside it, which is renamed to `target` only when complete, and never over
// anything that is there already.
KitExportOutcome::Kind writeSfzFolder(const std::vector<SfzPad>& pads, const juce::File& target,
                                      const WholeFileWriter& write);
} // namespace ostravel
