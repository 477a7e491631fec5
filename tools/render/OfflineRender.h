#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "MidiSchedule.h"
#include "processor/OfflineInstrument.h"
#include "processor/OfflinePlay.h"

namespace ostravel
{
// The render loop: the instrument driven as a host drives it, block by block, with a transport,
// MIDI at its samples and a tail, into a sink that receives the audio in order.

// The sequence a render plays in host sync from the start of `firstBar` (PPQ 0 for bar 1).
struct SequencePlan
{
    enum class Source
    {
        kitSelection, // as the kit left it: its selected segment, or its chain with SONG on
        segment,      // one segment, SONG off
        song          // the song chain, SONG on
    };

    Source source = Source::kitSelection;
    int segment = 0; // for Source::segment
    double bpm = 120.0;
    int firstBar = 1; // where the host's transport starts, as a DAW playing from there
    int bars = 1;     // counted from firstBar
};

struct RenderPlan
{
    double sampleRate = 48000.0;
    int blockSize = RenderTiming::defaultBlockSize;
    bool stems = false; // also render the direct outputs "Channel 1".."Channel 8"
    std::optional<SequencePlan> sequence;
    std::vector<ScheduledMidi> midi;
};

// How many bars one pass of the sequence lasts: the segment, or the whole chain with SONG on.
int barsOfOnePass(const OfflineInstrument& offline, SequencePlan::Source source, int segment);

// The first sample after the sequence of `plan`, or 0 without one.
int64_t sequenceEnd(const RenderPlan& plan);

// Renders `plan` with a offline that has not been prepared yet (its kit loaded), calling
// `progress` with the part of the events done (0..1) after each block.
RenderResult renderOffline(OfflineInstrument& offline, const RenderPlan& plan, RenderSink& sink,
                           const std::function<void(double)>& progress = {});
} // namespace ostravel
