#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/MachineConstants.h"
#include "engine/PadPlayMode.h"
#include "engine/PlayRange.h"
#include "memory/MemoryLayout.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// Everything the editor shows of the processor, copied out in one short critical section. The
// editor draws and lights its widgets from this copy, so the audio thread never waits for a
// paint. Filling it again allocates nothing beyond the strings' shared buffers: its sizes are
// set when it is made.
struct EditorSnapshot
{
    // One value per column of the waveform view; how many columns there are is the view's own
    // dimension, given by whoever makes the room.
    using WaveformColumns = std::vector<int16_t>;

    // What one paint of the panel draws.
    struct Panel
    {
        Panel() = default;
        // Room for a waveform view of `columns` columns.
        explicit Panel(int columns)
            : columnLowest(static_cast<size_t>(columns))
            , columnHighest(static_cast<size_t>(columns))
        {
        }

        int slot = 0; // the selected pad
        juce::String name;
        juce::String kitName; // the opened kit's, empty for none
        int zone = -1;
        int length = 0; // samples; 0 for an empty slot
        // Per column of the waveform view, the smallest and the largest sample it covers, each
        // taken together with 0 so that every column reaches the centre line, as many columns
        // as the panel was made with. Valid up to `length` > 0 only.
        WaveformColumns columnLowest;
        WaveformColumns columnHighest;
        PlayRange playRange; // what the pad plays, valid when length > 0
        bool reverse = false;
        std::array<int, kZoneCount> zoneUsage{};
        int currentStep = -1;
        // The voices as they stand, for the pads' lights: the pad each plays, whether it sounds,
        // the seconds since its hit and how many hits it has started.
        struct VoiceGlance
        {
            int pad = -1;
            bool active = false;
            double time = 0.0;
            std::uint32_t starts = 0;
        };
        std::array<VoiceGlance, kVoiceCount> voices{};
        int bank = 0; // the bank the pads show
        // With SONG on and the clock running: the chain entry playing (from 0) of `songLength`,
        // and the segment it plays; -1 otherwise.
        int songEntry = -1;
        int songLength = 0;
        int playingSegment = 0;
        float mixPeak = 0.0f;
        juce::String statusText;
    };

    // What the periodic refresh lights and names.
    struct Lights
    {
        int bank = 0;        // the bank the refresh asked for: its pads are named and lit
        int currentBank = 0; // lights the bank buttons
        int selectedPad = 0;
        std::array<juce::String, kPadsPerBank> padNames;
        int segment = 0;     // the selected segment, whose bars and steps these are
        int segmentBars = 1; // of the selected segment
        // The selected pad's cells on the shown bar page of the selected segment, not 0.
        std::array<bool, kStepsPerBar> stepsLit{};
        // The same cells' velocities (0 for none), and whether each has detail.
        std::array<uint8_t, kStepsPerBar> stepVelocities{};
        std::array<bool, kStepsPerBar> stepsWithDetail{};
        // Every pad of `bank` on the shown bar page of the selected segment: its cell values.
        std::array<std::array<uint8_t, kStepsPerBar>, kPadsPerBank> bankCells{};
        bool runLit = false;
        bool recordLit = false;
        bool armInputLit = false; // the capture waits for the threshold
        bool recInputLit = false; // the capture is recording
        PadPlayMode padMode = PadPlayMode::normal;
        std::uint32_t songChainVersion = 0; // see Sequences::songChainVersion
    };

    Panel panel;
    Lights lights;
};

// The waveform view's columns over a sample of `length` >= 1 values: column i covers the
// samples [i L / C, max(that + 1, (i + 1) L / C)), at most L, with C columns, the size of
// `lowest` and `highest` (64-bit integer arithmetic), so every column covers at least one
// sample even when the sample is short.
void computeWaveformColumns(const int16_t* samples, int length, EditorSnapshot::WaveformColumns& lowest,
                            EditorSnapshot::WaveformColumns& highest) noexcept;
} // namespace ostravel
