#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/PadPlayMode.h"
#include "engine/PadSettings.h"
#include "engine/SoundEngine.h"
#include "memory/CaptureRecorder.h"
#include "memory/CaptureState.h"
#include "memory/MemoryLayout.h"
#include "processor/AudioHoldOff.h"
#include "processor/EditorSnapshot.h"
#include "processor/PadParameterWatch.h"
#include "processor/ParameterRefs.h"
#include "sequencer/Segment.h"
#include "sequencer/StepClock.h"

// The instrument: owns the parameters, the sample memory and voices, the segments and song
// chain, the capture path and the status text. One lock, the framework's callback lock,
// serialises the audio callback with every message-thread change of that data.
class Quarnel : public juce::AudioProcessor
{
public:
    Quarnel();
    ~Quarnel() override;

    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // --- Parameters -------------------------------------------------------------------------
    // A change from the program, sent to the host as one gesture; unknown IDs do nothing.
    void setParameterWithGesture(const juce::String& parameterId, float plainValue);
    // The current plain value of a parameter, or 0 for an unknown ID.
    float getParameterValue(const juce::String& parameterId) const;
    // One pad's parameters, read through the pointers resolved at construction: no strings,
    // no look-ups, safe on any thread.
    PadSettings readPadSettings(int slot) const noexcept;

    const ParameterRefs& parameterRefs() const noexcept { return refs; }
    double getCurrentSampleRate() const noexcept { return sampleRate; }

    // --- Sample memory (source/memory) ------------------------------------------------------
    // Message thread. Each takes the callback lock itself unless it says otherwise.
    void buildDemoKit();
    void deleteSample(int slot);
    void commitTrim(int slot);
    int zoneUsage(int zone, int excludedSlot) const; // caller holds the callback lock

    // --- Sampling (file import and input capture) -------------------------------------------
    // Message thread; each takes the callback lock itself. The import and the finish return the
    // status message for the user.
    juce::String importAudioFile(int slot, const juce::File& file);
    void beginCapture(int slot, bool recordNow);
    juce::String finishCapture();
    // The panel's ARM INPUT and REC INPUT switches: an armed capture goes back to idle, a running
    // recording is marked done for the editor's next refresh to store. Lock-free.
    void cancelInputArm() noexcept;
    void stopInputRecording() noexcept;

    // --- Voices (source/engine) -------------------------------------------------------------
    // Audio thread: plays a pad from the block's settings snapshot.
    void triggerPad(int slot, float velocity, bool record) noexcept;
    // The common part of a trigger; the editor's multi-pad modes call it with the lock held.
    void startVoice(int slot, const PadSettings& settings, float amplitude) noexcept;
    // Message thread, from the panel's pads (PadPlaying.cpp). A NORMAL hit: `slot` becomes the
    // selected pad and is queued for the next block at full velocity.
    void postPadHit(int slot) noexcept;
    // A multi-mode hit on pad `padIndex` (0..7): the selected pad plays at once, under the lock,
    // with the mode's tuning or level; an empty slot plays nothing.
    void playSelectedPadAs(int padIndex, PadPlayMode mode);

    // --- Sequencer (source/sequencer) -------------------------------------------------------
    void advanceClock(double position, double bps, bool playing) noexcept; // audio thread
    void recordHit(int slot, float velocity) noexcept;                     // audio thread
    void toggleStep(int slot, int step);
    void clearSegment();
    void setSegmentBars(int bars);
    void allStop();
    void parseSongChain(const juce::String& text);
    juce::String songChainText() const;
    Segment& segmentChosenForEditing() noexcept; // message thread, caller holds the callback lock

    // --- Editor face (EditorFace.cpp), message thread -----------------------------------------
    // What the panel paints, filled under the callback lock; drawing happens after it is released.
    void fillPanelSnapshot(EditorSnapshot::Panel& panel);
    // What the periodic refresh shows for `bank` and the step grid's bar page (1..4).
    void fillLightsSnapshot(EditorSnapshot::Lights& lights, int bank, int barPage);
    void selectBank(int bank) noexcept;
    void selectPad(int slot) noexcept;
    void selectPadMode(int mode) noexcept;
    void toggleRun() noexcept;
    void toggleStepRecord() noexcept;

    // --- Kit files (source/persistence) -----------------------------------------------------
    bool saveKit(const juce::File& target);
    bool openKit(const juce::File& source);

    juce::AudioProcessorValueTreeState parameters;

private:
    // The stereo "Sample input" side bus (off by default), the stereo "Mix" output and the mono
    // direct outputs "Channel 1".."Channel 8" (off by default).
    static BusesProperties makeBusesProperties();

    ParameterRefs refs;

public:
    SoundEngine engine;

    // --- Shared with the editor (atomics, sequentially consistent) -------------------------
    std::array<std::atomic<float>, kSlotCount> padTriggerQueue{};
    std::atomic<int> currentBank{0};
    std::atomic<int> selectedPad{0};
    std::atomic<int> padMode{0};
    std::atomic<int> currentStep{-1};
    std::atomic<bool> runRequested{false};
    std::atomic<bool> stepRecord{false};
    std::atomic<float> mixPeak{0.0f};
    std::atomic<int> captureState{static_cast<int>(CaptureState::Idle)};
    std::atomic<int> captureCount{0};
    std::atomic<int> captureSlot{0};

    // --- Sequencer --------------------------------------------------------------------------
    SegmentStore segments{};
    std::vector<int> songChain{0};

    // Written and read on the message thread only.
    juce::String statusText{"Ready. Play pads or press RUN for the original demo kit."};

private:
    // --- Capture path -----------------------------------------------------------------------
    // The capture buffer, limit, threshold, decimation phase and anti-alias filter.
    CaptureRecorder captureRecorder;
    // One host sample of the capture path (audio thread), fed while armed or recording.
    void captureStep(double x) noexcept;

    // Set by a command between its change under the lock and its parameter notifications.
    AudioHoldOff audioHoldOff;

    // --- Audio-thread state -----------------------------------------------------------------
    double sampleRate = 48000.0;

    // Per-block snapshots of the parameters. The clock's part (host sync, song chain, selected
    // segment, swing) travels with the segment store and the chain in one record.
    StepClockBlock clockBlock{false, false, 0, 0.58, &segments, &songChain};
    bool dynamicsFlag = true;
    bool directRawFlag = false;
    float inputGain = 1.0f;

    // The sequencer's clock owns its position; its last step is published to the editor
    // through `currentStep` whenever it changes.
    StepClock stepClock;
    int publishedStep = -1;

    bool stateRestored = false;

    std::array<PadSettings, kSlotCount> padSettings{};
    PadParameterWatch padWatch{parameters}; // padSettings is rebuilt only after a pad parameter changed
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> masterGain;

    friend struct QuarnelTestAccess;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Quarnel)
};
