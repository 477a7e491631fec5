#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/MachineConstants.h"

namespace ostravel
{
// The notes the instrument plays, as the MIDI it hands back to the host with each block: every
// pad it plays (a step of the sequencer, a pad of the panel, a MIDI note) is a note 36 + slot on
// the drum channel, at the sample it plays and with the velocity it plays. Each note ends as a
// groove's MIDI file ends it (`GrooveMidi::noteBeats` after its own time, sooner where its pad
// plays again), or where the transport stops, ALL STOP is pressed or a kit is restored. What
// came in as MIDI is never handed back.
//
// A note that ends after its block is carried to the next one, one per pad at most, and a block
// hands back at most `mostEventsPerBlock` events, so every table here has a fixed size. The
// host's buffer keeps the room it was given (a clear keeps it): the framework's VST3 and LV2
// clients make room for a block's MIDI when they prepare (`leastClientRoom` bytes and more),
// so writing the events there allocates nothing. A caller of its own (the offline play loop, a
// test) makes that room as they do; the framework's standalone player, which makes none, gets it
// from the shell (CallerMidiRoom).
//
// Threads: the audio thread, and any other thread holding the callback lock for the two calls
// that take effect at the next block (`startBeforeNextBlock`, `endAllBeforeNextBlock`).
class NoteOutput
{
public:
    // The least room, in bytes, that a client of the framework makes in a block's MIDI buffer
    // (the VST3 client's; the LV2 client's is 8192), and the most events one block hands back,
    // which fit in it. A note-on beyond them (a couple of hundred pads in one block) is dropped;
    // every note's end has its room.
    static constexpr size_t leastClientRoom = 2048;
    static constexpr int mostEventsPerBlock = 220;

    NoteOutput() noexcept;

    // The start of a block whose samples lie `beatsPerSample` apart: what a command asked for
    // between blocks goes out at its first sample.
    void beginBlock(double beatsPerSample) noexcept;
    // A pad played at `sample` of the block at `velocity` (0..1], its own time `beatsLate` beats
    // before that sample.
    void start(int slot, float velocity, int sample, double beatsLate = 0.0) noexcept;
    // Every note that sounds ends at `sample` (one started there stays).
    void endAll(int sample) noexcept;
    // The block's notes into `midi` in time order, in place of what it held (the block's input);
    // the notes that end later are carried on.
    void finishBlock(juce::MidiBuffer& midi, int numSamples) noexcept;

    // A block the host bypasses: `midi` holds only the ends of the notes that sound, at its first
    // sample, so that nothing the host drives with them hangs while the instrument is out, and
    // nothing else (its input included). A pad played between blocks is dropped: bypassed, it is
    // not heard. An empty block has no first sample: the notes sound on.
    void bypassBlock(juce::MidiBuffer& midi, int numSamples) noexcept;

    // With the callback lock held, between blocks: a pad played at once, or every note ended,
    // at the next block's first sample.
    void startBeforeNextBlock(int slot, float velocity) noexcept;
    void endAllBeforeNextBlock() noexcept;

private:
    struct Sounding
    {
        bool on = false;
        double endBeat = 0.0; // beats after the current block's first sample
        int startSample = -1; // in the current block (negative: an earlier one)
    };
    struct Event
    {
        int sample = 0;
        bool isOn = false;
        uint8_t slot = 0;
        uint8_t velocity = 0;
    };

    // The first sample of the block at which a note that sounds ends.
    int endSample(const Sounding& note) const noexcept;
    void end(int slot, int sample) noexcept;
    void add(const Event& event) noexcept;

    std::array<Sounding, kSlotCount> sounding{};
    int soundingCount = 0;
    std::array<Event, mostEventsPerBlock> events{};
    int eventCount = 0;
    double beatsPerSample = 0.0;

    // Asked for between blocks (under the callback lock).
    std::array<float, kSlotCount> startsWaiting{};
    bool startWaiting = false; // whether startsWaiting holds a velocity
    bool endAllWaiting = false;
};
} // namespace ostravel
