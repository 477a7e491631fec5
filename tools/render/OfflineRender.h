#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "MidiSchedule.h"
#include "processor/Quarnel.h"

namespace ostravel
{
// The render loop: the instrument driven as a host drives it, block by block, with a transport,
// MIDI at its samples and a tail, into a sink that receives the audio in order.

// The sequence a render plays in host sync from PPQ 0.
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
    int bars = 1;
};

struct RenderPlan
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool stems = false; // also render the direct outputs "Channel 1".."Channel 8"
    std::optional<SequencePlan> sequence;
    std::vector<ScheduledMidi> midi;
};

// Receives the rendered audio in order. Channels 0 and 1 carry the Mix; with stems, channels
// 2..9 carry "Channel 1".."Channel 8".
class RenderSink
{
public:
    virtual ~RenderSink() = default;
    // False stops the render (a file could not be written).
    virtual bool write(const juce::AudioBuffer<float>& audio, int numSamples) = 0;
};

struct RenderResult
{
    int64_t length = 0;    // samples given to the sink
    int64_t eventsEnd = 0; // one past the end of the sequence and the last MIDI event
    float peak = 0.0f;     // of the Mix, as a gain
    bool written = true;   // false when the sink refused a block
};

namespace RenderTiming
{
// A 24-bit file stores a value below half its step as 0: the output is silent below this.
inline constexpr float silence = 1.0f / 16777216.0f;
// The tail ends once every voice has finished and the output stayed silent this long, so a
// filter still ringing through a zero crossing is not taken for silence.
inline constexpr double silentRunSeconds = 0.1;
} // namespace RenderTiming

// How many bars one pass of the sequence lasts: the segment, or the whole chain with SONG on.
int barsOfOnePass(const Quarnel& processor, SequencePlan::Source source, int segment);

// The first sample after the sequence of `plan`, or 0 without one.
int64_t sequenceEnd(const RenderPlan& plan);

// Renders `plan` with a processor that has not been prepared yet (its kit loaded), calling
// `progress` with the part of the events done (0..1) after each block.
RenderResult renderOffline(Quarnel& processor, const RenderPlan& plan, RenderSink& sink,
                           const std::function<void(double)>& progress = {});
} // namespace ostravel
