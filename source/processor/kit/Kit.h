#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/RenderingForm.h"
#include "engine/SampleSlot.h"
#include "kits/KitOpenOutcome.h"
#include "memory/SampleKit.h"
#include "processor/ChopOutcome.h"
#include "processor/ImportOutcome.h"
#include "processor/history/EditParts.h"
#include "processor/history/EditTarget.h"

namespace ostravel
{
class Edits;
class ParameterStore;
class Sequencer;
class Sequences;
struct InstrumentLocks;

// The kit: the 32 sample slots and the engine that plays them (`SampleKit`), with every command
// that changes a pad's sample: DELETE, COMMIT TRIM, an audio file imported, a recording chopped
// across a bank, another instrument's kit opened onto the pads. Each is one edit; the slots
// change only under `stateOrder` and the callback lock. A new kit holds the demo sounds in
// bank A.
//
// It offers the edit history its pads (EditablePads): what an edit copies, compares and puts
// back of a slot and its play region.
//
// Threads: the commands on any thread but the audio thread; `sampleKit` is the other parts'
// access to the slots and the engine, under the locks SampleKit's own comment names.
class Kit final : public EditablePads
{
public:
    // `form` is how the engine works its sound out (engine/RenderingForm.h): the fast form the
    // plug-in plays with, or the plain reference that tests and the benchmark compare it with.
    // It holds for the kit's whole life, through every restore.
    Kit(ParameterStore& parameters, InstrumentLocks& locks, Edits& edits, Sequences& sequences,
        RenderingForm form);

    void deleteSample(int slot);
    void commitTrim(int slot);
    // Reads, converts and stores an audio file. One edit.
    ImportOutcome importAudioFile(int slot, const juce::File& file);
    // Cuts an audio file into up to eight slices, at its onsets or (`equalSlices`) into eight of
    // equal length, each converted as an import is and stored on pads 1 to 8 of `bank` (0..3),
    // named after the file and its number; all or nothing. `segment` gets a hit per slice on
    // the step nearest its start, at full velocity, 1, 2 or 4 bars, and "tempo" the tempo that
    // plays the recording back in time. One edit.
    ChopOutcome chopIntoBank(int bank, int segment, const juce::File& file, bool equalSlices);
    // The same into the segment chosen for editing.
    ChopOutcome chopIntoBank(int bank, const juce::File& file, bool equalSlices);
    // Opens another instrument's kit (a Hydrogen drumkit folder, drumkit.xml or .h2drumkit, or
    // an .sfz file) onto the 32 pads: every pad, its name and its parameters replaced at once,
    // pads the kit does not fill emptied; the segments, chain and other parameters stay. One
    // edit; a refused kit changes nothing.
    KitOpenOutcome openForeignKit(const juce::File& fileOrFolder);

    // A copy of one slot (samples, name, zone), and the samples charged to a zone.
    SampleSlot copySlot(int slot) const;
    int zoneUsage(int zone) const;
    // "A1 Low Kick": the pad and the name of its sample.
    juce::String padTitle(int slot) const;
    // The opened kit's name (empty for none), for the save dialog's file name.
    juce::String kitName() const;

    SampleKit& sampleKit() noexcept { return kit; }
    const SampleKit& sampleKit() const noexcept { return kit; }

private:
    // The demo sounds in bank A, every other slot empty.
    void loadDemoSounds();

    // EditablePads
    std::array<float, 3> playRegion(int slot) const override;
    void copySlotInto(int slot, SampleSlot& room) const override;
    bool slotHolds(int slot, const SampleSlot& expected) const override;
    std::vector<int16_t> emptySlot(int slot) override;
    void installSlot(int slot, std::vector<int16_t>& samples, const juce::String& name, int zone) override;
    juce::String kitNameAsIs() const override;
    void swapKitName(juce::String& name) override;
    void restorePlayRegion(int slot, const std::array<float, 3>& normalised) override;

    bool edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
              const std::function<void()>& announce);
    int segmentChosenForEditing() const noexcept;

    ParameterStore& parameters;
    InstrumentLocks& locks;
    Edits& edits;
    Sequences& sequences;
    SampleKit kit;
};
} // namespace ostravel
