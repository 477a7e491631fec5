#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/PadPlayMode.h"
#include "engine/PadSettings.h"
#include "engine/RenderingForm.h"
#include "engine/SampleSlot.h"
#include "engine/Voice.h"
#include "kits/KitExport.h"
#include "kits/KitOpenReport.h"
#include "memory/CaptureRecorder.h"
#include "memory/CaptureState.h"
#include "memory/MemoryLayout.h"
#include "memory/SampleKit.h"
#include "processor/AudioBlock.h"
#include "processor/AudioHoldOff.h"
#include "processor/CaptureOutcome.h"
#include "processor/ChopReport.h"
#include "processor/EditorSnapshot.h"
#include "processor/GrooveImportReport.h"
#include "processor/ImportOutcome.h"
#include "processor/KitFileOutcome.h"
#include "processor/LockOrder.h"
#include "processor/PadBounce.h"
#include "processor/PanelSelection.h"
#include "processor/StatusLine.h"
#include "processor/history/EditParts.h"
#include "processor/history/UndoOutcome.h"
#include "processor/parameters/PadParameterWatch.h"
#include "processor/parameters/ParameterRefs.h"
#include "sequencer/Segment.h"
#include "sequencer/Sequencer.h"

namespace ostravel
{
class EditHistory;

// The instrument itself, without the framework around it: the kit's sound (`kit`), the
// sequencer, the input capture, what the panel has selected and its status line, the audio
// callback's work, and every command the editor, the renderer and a host's restore use.
//
// It moves the parameters of the tree it is given along with its edits (a new sample's play
// region, a chop's tempo) and reads them for each block; it takes the lock it is given, the
// framework's callback lock, for every change of the kit, the sequences and the capture buffer.
// Its edits go through the edit history it is given, one transaction each.
//
// Everything public is a command or a snapshot: each command takes the lock itself for as long
// as its change needs, each snapshot copies under it. Any thread but the audio thread may call
// them (the editor's message thread, a host's own thread for a save or a restore); the audio
// thread calls only `renderBlock`, holding the lock.
class Instrument
{
public:
    // `form` is how the engine works its sound out (engine/RenderingForm.h): the fast form the
    // plug-in plays with, or the plain reference that tests and the benchmark compare it with.
    // It holds for the instrument's whole life, through every restore.
    Instrument(juce::AudioProcessorValueTreeState& parameterTree, const juce::CriticalSection& callbackLock,
               EditHistory& editHistory, RenderingForm form = RenderingForm::fast);
    ~Instrument();

    // --- The audio thread -------------------------------------------------------------------------
    // A new host rate: the engine, the clock, the capture and the master ramp start again.
    void prepare(double newSampleRate);
    // The buffer channel of each direct output "Channel 1".."Channel 8", -1 for a disabled one.
    void setDirectOutputChannels(const std::array<int, kVoiceCount>& channels);
    // One block, with the callback lock held: MIDI and queued pad hits at their samples, the
    // step clock, the capture, the voices, the Mix and the direct outputs.
    void renderBlock(AudioBlock& block) noexcept;
    double currentSampleRate() const noexcept { return sampleRate.load(); }

    // --- State ------------------------------------------------------------------------------------
    // The whole state as a document block: the kit, the sequences and the parameters, copied at
    // one moment.
    void saveState(juce::MemoryBlock& destination) const;
    // Restores a state document as the host does; true when it was accepted and installed,
    // false when it was refused and nothing changed. The history is emptied.
    bool restoreState(const void* data, size_t sizeInBytes);
    // The instrument's own kit files: the saved state, opened as one edit.
    KitFileOutcome saveKit(const juce::File& target) const;
    KitFileOutcome openKit(const juce::File& source);
    // Opens another instrument's kit (a Hydrogen drumkit folder, drumkit.xml or .h2drumkit, or
    // an .sfz file) onto the 32 pads: every pad, its name and its parameters replaced at once,
    // pads the kit does not fill emptied; the segments, chain and other parameters stay. One
    // edit; a refused kit changes nothing.
    KitOpenReport openForeignKit(const juce::File& fileOrFolder);

    // --- Parameters -------------------------------------------------------------------------------
    // A change from the program, sent to the host as one gesture; unknown IDs do nothing.
    void setParameterWithGesture(const juce::String& parameterId, float plainValue);
    // The current plain value of a parameter, or 0 for an unknown ID.
    float getParameterValue(const juce::String& parameterId) const;
    // One pad's parameters, read through the pointers resolved at construction: no strings,
    // no look-ups, safe on any thread.
    PadSettings readPadSettings(int slot) const noexcept;
    const ParameterRefs& parameterRefs() const noexcept { return refs; }

    // --- Sample memory ----------------------------------------------------------------------------
    void deleteSample(int slot);
    void commitTrim(int slot);
    // Reads, converts and stores an audio file. One edit.
    ImportOutcome importAudioFile(int slot, const juce::File& file);
    // A copy of one slot (samples, name, zone), and the samples charged to a zone.
    SampleSlot copySlot(int slot) const;
    int zoneUsage(int zone) const;
    // Whether any voice plays, and a copy of the eight voices.
    bool anyVoiceSounds() const;
    // Whether the sound has died away completely: no voice plays and every output and filter is
    // exactly at rest (a subnormal remainder counts, as the callback reads it with denormals
    // off), so the outputs stay silent until something plays. In the fast form the callback
    // then only moves the clocks.
    bool soundAtRest() const;
    std::array<Voice, kVoiceCount> copyVoices() const;

    // --- Chopping ---------------------------------------------------------------------------------
    // Cuts an audio file into up to eight slices, at its onsets or (`equalSlices`) into eight of
    // equal length, each converted as an import is and stored on pads 1 to 8 of `bank` (0..3),
    // named after the file and its number; all or nothing. The segment chosen for editing gets
    // a hit per slice on the step nearest its start, at full velocity, 1, 2 or 4 bars, and
    // "tempo" the tempo that plays the recording back in time. One edit.
    ChopReport chopIntoBank(int bank, const juce::File& file, bool equalSlices);

    // --- Input capture ----------------------------------------------------------------------------
    // A new capture into `slot`: armed (waits for the threshold) or recording at once.
    void beginCapture(int slot, bool recordNow);
    // The panel's ARM INPUT and REC INPUT switches, lock-free: an armed capture goes back to
    // idle, a running recording is marked done for `settleFinishedWork` to store. Each says
    // whether it found the capture in the state it leaves.
    bool cancelInputArm() noexcept;
    bool stopInputRecording() noexcept;
    // Stores a finished recording. One edit.
    CaptureOutcome finishCapture();
    // Stores a capture that has finished and takes a REC pass that has ended into the history.
    // The processor's own timer does it on the message thread, with or without a panel; the
    // panel's refresh also asks for it, so that what it shows next is already settled.
    void settleFinishedWork();
    CaptureState captureState() const noexcept { return capture.state(); }
    int capturedCount() const noexcept { return capture.storedCount(); }

    // --- Pads played from the panel ---------------------------------------------------------------
    // A NORMAL hit: `slot` becomes the selected pad and is queued for the next block at full
    // velocity.
    void postPadHit(int slot) noexcept;
    // A hit of `slot` at `velocity` (0..1] for the next block, played and recorded like a MIDI
    // note; the selection stays. A second hit before that block replaces the first.
    void queuePadHit(int slot, float velocity) noexcept;
    // The velocity waiting for the next block, 0 for none.
    float queuedPadHit(int slot) const noexcept;
    // A multi-mode hit on pad `padIndex` (0..7): the selected pad plays at once, under the lock,
    // with the mode's tuning or level; an empty slot plays nothing.
    void playSelectedPadAs(int padIndex, PadPlayMode mode);

    // --- Sequencer --------------------------------------------------------------------------------
    // Each edits the segment the "pattern" parameter names right now.
    void toggleStep(int slot, int step);
    void clearSegment();
    void setSegmentBars(int bars);
    // The same edits of a segment named by the caller: the one a view showed when it was clicked.
    void toggleStep(int segment, int slot, int step);
    void clearSegment(int segment);
    void setSegmentBars(int segment, int bars);
    void allStop();
    void parseSongChain(const juce::String& text);
    juce::String songChainText() const;
    // Changes whenever the song chain is replaced (typed, restored, opened with a kit).
    std::uint32_t songChainVersion() const noexcept { return sequencer.songChainVersion(); }
    Segment copySegment(int segment) const;
    std::vector<int> copySongChain() const;
    // The segment the "pattern" parameter names right now.
    int segmentChosenForEditing() const noexcept;
    void toggleRun() noexcept { sequencer.toggleRun(); }
    void toggleStepRecord() noexcept { sequencer.toggleStepRecord(); }
    void setRunRequested(bool on) noexcept { sequencer.setRunRequested(on); }
    void setStepRecord(bool on) noexcept { sequencer.setStepRecord(on); }
    bool runRequested() const noexcept { return sequencer.runRequested(); }
    bool stepRecordOn() const noexcept { return sequencer.stepRecordOn(); }
    int currentStep() const noexcept { return sequencer.currentStep(); }

    // --- Grooves as MIDI files --------------------------------------------------------------------
    // A Standard MIDI File of one segment, or (none) of the song chain's segments end to end, with
    // the current swing, at `bpm` or else the "tempo" parameter: each hit at the tick it plays.
    juce::MemoryBlock grooveAsMidi(std::optional<int> segment,
                                   std::optional<double> bpm = std::nullopt) const;
    // What the panel hands out: the song chain while SONG is on (none), else the segment chosen
    // for editing.
    std::optional<int> grooveChosenForExport() const noexcept;
    // "Ostravel segment 5.mid", "Ostravel song.mid".
    static juce::String grooveFileName(std::optional<int> segment);
    // Reads a MIDI file (type 0 or 1) into `segment`: its cells and bar count become the file's
    // groove, with the current swing undone. One edit; a refused file changes nothing.
    GrooveImportReport importGrooveMidi(int segment, const juce::File& file);

    // --- Sounds out -------------------------------------------------------------------------------
    // "A1 Low Kick": the pad and the name of its sample.
    juce::String padTitle(int slot) const;
    // "A1 Low Kick.wav", made safe for every file system.
    juce::String padBounceFileName(int slot) const;
    // Writes one hit of the pad at full velocity as a 24-bit stereo WAV file at `rate`: the kit
    // as it is now (the pad's parameters, its output and that output's filter, the master
    // level) played by an offline copy of the instrument through the renderer's loop, from the
    // note to the end of its tail. Changes nothing here, so it is no edit.
    PadBounce bouncePad(int slot, const juce::File& target, double rate) const;
    // Writes the kit as an SFZ folder (kits/SfzKitFolder.h): the memory's own values of every
    // pad that holds a sample, and their mapping. All or nothing, never over an existing folder;
    // changes nothing here, so it is no edit. `writeFile` is the tests' seam for a full disk.
    KitExport exportKitAsSfz(const juce::File& folder) const;
    KitExport
    exportKitAsSfz(const juce::File& folder,
                   const std::function<bool(const juce::File&, const juce::MemoryBlock&)>& writeFile) const;

    // --- Undo and redo ----------------------------------------------------------------------------
    // The instrument's own edits (steps, REC passes, CLEAR SEG, bars, the song chain, imports,
    // captures, DELETE, COMMIT TRIM, OPEN KIT, chops, MIDI files read into a segment) can be
    // undone and redone. Parameters moved on their own are the host's to undo; a state restored
    // by the host empties the history.
    UndoOutcome undoEdit();
    UndoOutcome redoEdit();
    size_t undoableEdits() const;
    size_t redoableEdits() const;
    // Takes the hits of a REC pass that has ended (REC off or the clock stopped) into the
    // history as one edit (settleFinishedWork calls it); an edit, undo or redo takes whatever a
    // pass has recorded so far in its own critical section, so the history stays in order.
    void closeEndedRecordPass();

    // --- Editor face ------------------------------------------------------------------------------
    // What the panel paints, filled under the callback lock; drawing happens after it is released.
    void fillPanelSnapshot(EditorSnapshot::Panel& panel) const;
    // What the periodic refresh shows for `bank` and the step grid's bar page (1..4).
    void fillLightsSnapshot(EditorSnapshot::Lights& lights, int bank, int barPage) const;
    // The opened kit's name (empty for none), for the save dialog's file name.
    juce::String kitName() const;
    void selectBank(int bank) noexcept { selection.selectBank(bank); }
    void selectPad(int slot) noexcept { selection.selectPad(slot); }
    void selectPadMode(int mode) noexcept;
    int currentBank() const noexcept { return selection.bank(); }
    int selectedPad() const noexcept { return selection.pad(); }
    PadPlayMode padMode() const noexcept { return selection.mode(); }
    float mixPeak() const noexcept { return meterPeak.load(); }
    void setStatusText(juce::String message) { statusLine.set(std::move(message)); }
    juce::String statusText() const { return statusLine.get(); }

private:
    // The history's transaction copies, changes and puts back the kit's parts under this
    // instrument's locks: it is the one other owner of what an edit changes.
    friend class EditHistory;

    // A new instrument: the demo sounds in bank A, the demo rhythm in segment 0.
    void buildDemoKit();

    // The one way to change the kit outside the history (a restore). `commit` runs under the
    // callback lock and returns whether it changed anything; after the lock is released,
    // `announce` sends the parameter values that go with the change to the host and the
    // editor, with the audio callback held off (silent, as when the lock is busy) until it
    // returns, so no block plays the new kit with old pad settings and the audio thread never
    // waits for a listener. Whatever the commit handed back (old buffers) belongs to the caller
    // and is released after this returns.
    template <typename Commit, typename Announce>
    bool changeKit(Commit&& commit, Announce&& announce)
    {
        AudioHoldOff::Scope holdOff;
        {
            const OrderedLock lock(callbackLock, LockRank::callback);
            if (!commit())
                return false;
            holdOff = AudioHoldOff::Scope(audioHoldOff);
        }
        announce();
        return true;
    }

    // Start 0 and end 1 (a trimmed sample), then also loop 0 (a newly placed sample), each a
    // gesture of its own.
    void playWholeSample(int slot);
    void resetPlayRegion(int slot);

    // Installs a state document: the host's restore and OPEN KIT differ only in what they do
    // with the history.
    bool installState(const void* data, size_t sizeInBytes);
    // One edit through the history (see EditHistory::edit).
    bool edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
              const std::function<void()>& announce);

    // --- Audio thread ------------------------------------------------------------------------------
    // Plays a pad from the block's settings snapshot; a live hit is recorded while REC runs.
    void triggerPad(int slot, float velocity, bool record) noexcept;
    void advanceClock(double position, double bps, bool playing) noexcept;
    class ClockVoices; // where the step clock sends its hits

    juce::AudioProcessorValueTreeState& parameters;
    const juce::CriticalSection& callbackLock;
    EditHistory& history;
    ParameterRefs refs;

    // --- Owned parts (see the class comment for their threads) -----------------------------------
    SampleKit kit;
    Sequencer sequencer;
    CaptureRecorder capture;
    PanelSelection selection;
    StatusLine statusLine{"Ready. Play pads or press RUN for the original demo kit."};

    // The panel's pad hits waiting for the next block, a velocity per slot (0: none). Written by
    // any thread, taken by the audio thread; lock-free.
    std::array<std::atomic<float>, kSlotCount> padTriggerQueue{};
    // Set after a hit is queued; the audio thread looks at the queue only when it finds it set.
    std::atomic<bool> padsPosted{false};
    // The Mix peak for the meter: written by the audio thread, read by any.
    std::atomic<float> meterPeak{0.0f};

    // Set by a command between its change under the lock and its parameter notifications.
    AudioHoldOff audioHoldOff;

    // Saves and restores, from any threads, one at a time (never taken by the audio thread, and
    // taken before the callback lock): a restore's kit and its parameter tree land together, and
    // a save never copies one restore's kit with another's parameters. Every edit holds it from
    // its commit to the end of its announcement.
    juce::CriticalSection stateOrder;

    // The host rate: written by prepare under the lock, read by any thread.
    std::atomic<double> sampleRate{48000.0};

    // The buffer channel of each direct output for the current bus layout, -1 for a disabled
    // one: written under the lock.
    std::array<int, kVoiceCount> directChannels{-1, -1, -1, -1, -1, -1, -1, -1};

    // --- Audio-thread state (under the callback lock) ------------------------------------------
    bool dynamicsFlag = true;
    bool directRawFlag = false;
    float inputGain = 1.0f;
    std::array<PadSettings, kSlotCount> padSettings{};
    PadParameterWatch padWatch{parameters}; // padSettings is rebuilt only after a pad parameter changed
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> masterGain;
    // The decibel values the input and master gains were last computed from (NaN: never).
    float inputDecibels = std::numeric_limits<float>::quiet_NaN();
    float masterDecibels = std::numeric_limits<float>::quiet_NaN();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Instrument)
};
} // namespace ostravel
