#pragma once

#include <array>
#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

#include "engine/MachineConstants.h"
#include "kits/DrumRole.h"
#include "memory/AudioFileExcerpt.h"

namespace ostravel
{
// A kit made for another instrument, as its reader understood it: which sound goes to which
// pad slot and with which pad settings. Nothing is decoded yet; fitting the sounds into the
// sample memory is the next step (ForeignKitFitting.h).

enum class ForeignKitFormat
{
    hydrogen, // a drumkit.xml, its folder or a .h2drumkit archive
    sfz
};

// Where one pad's sound comes from: a file on disk, or the bytes of a file read out of an
// archive, and the frames of it the pad plays.
struct ForeignSample
{
    juce::String name;                              // as the kit writes it, for messages
    juce::File file;                                // on disk, when `bytes` is null
    std::shared_ptr<const juce::MemoryBlock> bytes; // read from an archive
    FrameRegion region;
};

struct ForeignPad
{
    juce::String name;
    ForeignSample sample;
    float level = 0.8f;  // the pad's level, 0..1
    float tune = 0.0f;   // semitones, within the tune parameter's range
    int chokeGroup = -1; // pads of one group >= 0 cut each other off
    int output = -1;     // the output the kit routes the pad to, 0..7; -1: the slot's own
    bool reverse = false;
    // The frames at the region's end (at its start when reversed) that repeat; 0: one-shot.
    int64_t loopFrames = 0;
    int note = -1; // the MIDI note the kit plays the sound with (an SFZ key); -1: none given
    DrumRole role = DrumRole::other; // what the kit says the sound is (KitRoles.h)
};

struct ForeignKit
{
    juce::String name;
    ForeignKitFormat format = ForeignKitFormat::hydrogen;
    std::array<std::optional<ForeignPad>, kSlotCount> pads; // empty: the kit gives the slot no sound
    int instrumentsBeyondSlots = 0;                         // instruments after the 32nd
    int keysOutsideSlots = 0;                               // keys with a sound outside 36..67
    int unknownOpcodes = 0;                                 // opcodes the reader ignored
    juce::StringArray missingFiles;                         // chosen sample files not found
};
} // namespace ostravel
