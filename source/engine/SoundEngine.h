#pragma once

#include <array>

#include "engine/BiquadSection.h"
#include "engine/SampleSlot.h"
#include "engine/Voice.h"

// State of one four-stage dynamic filter (outputs 1 and 2).
struct LadderState
{
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    double s4 = 0.0;
};

// All real-time sound data of the instrument in one plain record: the sample memory, the eight
// voices, their outputs and the output filters. The audio thread works on it without locking;
// message-thread writers hold the processor's callback lock.
struct SoundEngine
{
    static constexpr int slotCount = 32;
    static constexpr int voiceCount = 8;

    std::array<SampleSlot, slotCount> slots;
    std::array<Voice, voiceCount> voices;
    std::array<float, voiceCount> rawOut{};
    std::array<float, voiceCount> filteredOut{};
    std::array<LadderState, 2> ladder{};
    std::array<BiquadSection, 4> outputFilters{};
    std::array<bool, 4> allocatePairs{};
    float cutoffHz = 9000.0f;
    float resonance = 0.08f;
    float filterDecay = 0.22f;
    bool filtersOn = true;
    double sampleRate = 48000.0;
    double tickPhase = 1.0;

    // Everything back to a newly built engine (empty slots, idle voices, pass-through
    // sections, default filter settings), then prepared for 48000 Hz.
    void resetEngine();

    // Stores the rate, silences every voice and output, clears the filter states and designs
    // the fixed output sections for the rate.
    void prepareEngine(double newSampleRate);

    // Marks all eight voices inactive and nothing else; outputs fall silent at the next tick.
    void stopAllVoices() noexcept;
};

// The fixed low-pass sections of outputs 3 to 6 (index 0..3) for a host rate.
void designOutputFilters(std::array<BiquadSection, 4>& sections, double sampleRate);
