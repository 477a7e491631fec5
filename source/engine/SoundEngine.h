#pragma once

#include <array>

#include "engine/BiquadSection.h"
#include "engine/DynamicFilter.h"
#include "engine/MachineConstants.h"
#include "engine/OutputStage.h"
#include "engine/PadSettings.h"
#include "engine/RenderingForm.h"
#include "engine/SampleSlot.h"
#include "engine/ShortChainLadder.h"
#include "engine/SweepGainTable.h"
#include "engine/Voice.h"

namespace ostravel
{
// All real-time sound data of the instrument in one plain record: the sample memory, the eight
// voices, their outputs and the output filters. The audio thread works on it without locking;
// message-thread writers hold the processor's callback lock.
struct SoundEngine
{
    std::array<SampleSlot, kSlotCount> slots;
    std::array<Voice, kVoiceCount> voices;
    std::array<float, kVoiceCount> rawOut{};
    std::array<float, kVoiceCount> filteredOut{};
    std::array<LadderState, 2> ladder{};
    std::array<BiquadSection, 4> outputFilters{};
    std::array<bool, 4> allocatePairs{};
    float cutoffHz = 9000.0f;
    float resonance = 0.08f;
    float filterDecay = 0.22f;
    bool filtersOn = true;
    double sampleRate = 48000.0;
    double tickPhase = 1.0;

    // The fast form, or the arithmetic exactly as it is written (RenderingForm.h). It belongs to
    // whoever plays the engine, not to the kit: resetting the engine leaves it as it is.
    RenderingForm rendering = RenderingForm::fast;

    // Working state of the faster forms: sweep gains by memory tick, each filter's place in its
    // sweep, and each filter's ladder coefficients for its present stage gain.
    SweepGainTable sweepTable;
    std::array<SweepFollower, 2> sweepFollowers{};
    std::array<ShortChainCoefficients, 2> ladderCoefficients{};

    // Everything back to a newly built engine (empty slots, idle voices, pass-through
    // sections, default filter settings), then prepared for 48000 Hz.
    void resetEngine();

    // Stores the rate, silences every voice and output, clears the filter states and designs
    // the fixed output sections for the rate.
    void prepareEngine(double newSampleRate);

    // Marks all eight voices inactive and nothing else; outputs fall silent at the next tick.
    void stopAllVoices() noexcept;

    // Starts the pad in `slot` from `settings` on the voice of its output (or that voice's pair
    // partner), cutting whatever that voice played. An empty slot starts nothing.
    void startVoice(int slot, const PadSettings& settings, float amplitude) noexcept;

    // One host sample: a memory tick for all voices when one is due, then the output stage.
    // Leaves the held voice outputs in rawOut and the filtered outputs in filteredOut.
    void renderSample() noexcept;

    // The two halves of renderSample. tickVoices advances every active voice by one 26040 Hz
    // memory tick and writes its new output into rawOut; runOutputStage fills filteredOut from
    // rawOut through the output filters (or unchanged when they are off).
    void tickVoices() noexcept;
    void runOutputStage() noexcept;

    // True while any voice plays.
    bool anyVoiceSounds() const noexcept;

    // True when rendering would only advance the memory clock: no voice sounds, every held
    // output is +0 and (with the filters on) every filter state is exactly at rest. Where the
    // platform reads subnormal numbers as zero (processBlock runs with denormals off), a
    // subnormal state counts as rest, because the filters then treat it as exactly zero.
    bool isAtRest() const noexcept;

    // What `count` calls of renderSample do to an engine at rest: the memory clock advances
    // sample by sample, the filter states settle to +0 and every output is +0.
    void renderRestingSamples(int count) noexcept;
};
} // namespace ostravel
