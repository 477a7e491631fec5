#pragma once

#include <functional>
#include <optional>

#include <juce_core/juce_core.h>

#include "kits/KitExportOutcome.h"
#include "processor/GrooveExportOutcome.h"
#include "processor/PadBounceOutcome.h"

namespace ostravel
{
class Kit;
class ParameterStore;
class Sequences;
class StateFiles;
struct InstrumentLocks;

// What the instrument hands out: a pad's one hit as a WAV file, the kit as an SFZ folder, a
// groove as a Standard MIDI File. None changes the kit, so none is an edit.
//
// Threads: any thread but the audio thread.
class Exports
{
public:
    Exports(const ParameterStore& parameters, const InstrumentLocks& locks, const Kit& kit,
            const Sequences& sequences, const StateFiles& files);

    // "A1 Low Kick.wav", made safe for every file system.
    juce::String padBounceFileName(int slot) const;
    // Writes one hit of the pad at full velocity as a 24-bit stereo WAV file at `rate`: the kit
    // as it is now (the pad's parameters, its output and that output's filter, the master
    // level) played by an offline copy of the instrument through the renderer's loop, from the
    // note to the end of its tail.
    PadBounceOutcome bouncePad(int slot, const juce::File& target, double rate) const;
    // Writes the kit as an SFZ folder (formats/SfzKitFolder.h): the memory's own values of every
    // pad that holds a sample, and their mapping. All or nothing, never over an existing folder.
    // `writeFile` is the tests' seam for a full disk.
    KitExportOutcome exportKitAsSfz(const juce::File& folder) const;
    KitExportOutcome
    exportKitAsSfz(const juce::File& folder,
                   const std::function<bool(const juce::File&, const juce::MemoryBlock&)>& writeFile) const;
    // A Standard MIDI File of one segment, or (none) of the song chain's segments end to end, with
    // the current swing, at `bpm` or else the "tempo" parameter: each hit at the tick it plays.
    juce::MemoryBlock grooveAsMidi(std::optional<int> segment,
                                   std::optional<double> bpm = std::nullopt) const;
    // Whether the groove (as grooveAsMidi takes it) has a hit on a step that plays.
    bool grooveHoldsNotes(std::optional<int> segment) const;
    // That file written to `target` (replaced only once complete), unless the groove holds no
    // note.
    GrooveExportOutcome exportGroove(std::optional<int> segment, const juce::File& target,
                                     std::optional<double> bpm = std::nullopt) const;
    // "Ostravel segment 5.mid", "Ostravel song.mid".
    static juce::String grooveFileName(std::optional<int> segment);

private:
    const ParameterStore& parameters;
    const InstrumentLocks& locks;
    const Kit& kit;
    const Sequences& sequences;
    const StateFiles& files;
};
} // namespace ostravel
