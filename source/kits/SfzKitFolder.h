#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/PadSettings.h"
#include "kits/KitExportOutcome.h"
#include "persistence/WholeFile.h"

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

// "A1 Low Kick.wav", made safe for every file system.
juce::String sfzSampleFileName(int slot, const juce::String& name);
// The .sfz file's text for `pads`.
juce::String sfzText(const std::vector<SfzPad>& pads);
// The WAV file of one pad's memory values.
juce::MemoryBlock memoryWavOf(const std::vector<int16_t>& samples);

// The files of the folder named `folderName` (its .sfz named after it): one WAV file per pad
// and the .sfz, made from the pads alone. Or why there is no such folder: no pad, a name no
// folder can have, a WAV file that could not be made.
struct SfzFolder
{
    KitExportOutcome::Kind refusal = KitExportOutcome::Kind::exported; // `exported`: not refused
    std::vector<FolderFile> files;
};
SfzFolder sfzFolderFiles(const std::vector<SfzPad>& pads, const juce::String& folderName);

// The folder `target` made from `pads` (sfzFolderFiles) and written by the one folder writer
// (writeNewFolder): all or nothing, never over anything that is there already.
KitExportOutcome::Kind writeSfzFolder(const std::vector<SfzPad>& pads, const juce::File& target,
                                      const WholeFileWriter& write);
} // namespace ostravel
