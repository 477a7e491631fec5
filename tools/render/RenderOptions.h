#pragma once

#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "processor/BusLayout.h"
#include "processor/OfflinePlay.h"
#include "sequencer/Segment.h"
#include "sequencer/TempoRange.h"

namespace ostravel
{
// The command line of ostravel-render, checked for form and range. Whether the named files
// exist and what they hold is found out later, when they are read.

// One --import SLOT=FILE.
struct ImportRequest
{
    int slot = 0;
    juce::File file;
};

// One --chop BANK=FILE: bank 0..3 for A..D.
struct ChopRequest
{
    int bank = 0;
    juce::File file;
};

// One --import-midi SEGMENT=FILE.
struct GrooveImportRequest
{
    int segment = 0;
    juce::File file;
};

// One --copy-segment FROM=TO.
struct SegmentCopyRequest
{
    int from = 0;
    int to = 0;
};

// One --euclid SEG:SLOT=K/N[@R]: pad SLOT's row of segment SEG filled with K hits over N steps,
// turned R steps later.
struct EuclidRequest
{
    int segment = 0;
    int slot = 0;
    int hits = 0;
    int steps = 1;
    int rotation = 0;
};

// One --step SEG:SLOT:STEP=VEL[,p=PERCENT][,r=REPEATS][,n=TICKS]: step 0..63 (given 1..64),
// velocity 0 (the cell cleared) to 127.
struct StepRequest
{
    int segment = 0;
    int slot = 0;
    int step = 0;
    int velocity = 0;
    StepDetail detail;
};

// One --humanize SEG=MS,PERCENT.
struct HumanizeRequest
{
    int segment = 0;
    int milliseconds = 0;
    int percent = 0;
};

// One --seed SEG=N.
struct SeedRequest
{
    int segment = 0;
    int seed = 0;
};

// --bounce-pad SLOT FILE.wav.
struct PadBounceRequest
{
    int slot = 0;
    juce::File file;
};

// The kinds of audio file the renderer writes, chosen by the target's extension.
enum class AudioFileKind
{
    wav24,
    flac24
};

struct RenderOptions
{
    bool help = false;
    bool listKits = false; // --list-kits: print the installed kits and do nothing else

    std::optional<juce::File> kit;                  // --kit: a kit file or another instrument's kit
    juce::String kitName;                           // --kit as given: else an installed kit's name
    std::optional<int> segment;                     // --segment 0..99
    bool song = false;                              // --song
    std::optional<int> bars;                        // --bars 1..1000, counted from --from-bar
    std::optional<int> fromBar;                     // --from-bar 1..1000: where the transport starts
    std::optional<double> tempo;                    // --tempo 40..240: else the kit's "tempo"
    std::optional<juce::File> midi;                 // --midi: with --tempo placed by beats
    std::vector<GrooveImportRequest> grooveImports; // --import-midi, in the order given, after the chops
    std::vector<SegmentCopyRequest> segmentCopies;  // --copy-segment, in the order given, after those
    std::vector<EuclidRequest> euclids;             // --euclid, in the order given, after the copies
    std::optional<juce::File> exportMidi;           // --export-midi: --segment or --song as a MIDI file
    std::vector<ImportRequest> imports;             // --import, in the order given
    std::vector<ChopRequest> chops;                 // --chop, in the order given, after the imports
    bool equalSlices = false;                       // --equal: chops cut eight equal slices
    std::vector<StepRequest> steps;                 // --step, in the order given, after the Euclidean fills
    std::vector<HumanizeRequest> humanizes;         // --humanize, in the order given
    std::vector<SeedRequest> seeds;                 // --seed, in the order given
    std::optional<int> swingPercent;                // --swing: one of the panel's swing values
    std::optional<juce::String> songChain;          // --song-chain: typed as into the song field
    std::optional<juce::File> saveKit;              // --save-kit
    std::optional<PadBounceRequest> bouncePad;      // --bounce-pad: one hit of a pad as WAV
    std::optional<juce::File> exportSfz;            // --export-sfz: the kit as an SFZ folder
    int sampleRate = 48000;                         // --rate 8000..384000
    int blockSize = RenderTiming::defaultBlockSize; // --block 1..16384
    std::optional<juce::File> output;               // -o: the stereo Mix
    std::optional<juce::File> stems;                // --stems: a folder for "Channel 1".."Channel 8"

    // Whether the sequencer plays: asked for with --segment, --song or --bars, and the default
    // when there is no MIDI file to play instead.
    bool playsSequence() const
    {
        return segment.has_value() || song || bars.has_value() || fromBar.has_value() || !midi.has_value();
    }
    // Whether the notes of the MIDI file are placed by their beats at --tempo, as a DAW track
    // at that tempo plays them, rather than by the file's own tempo map.
    bool placesMidiByBeats() const { return midi.has_value() && tempo.has_value(); }
    bool rendersAudio() const { return output.has_value() || stems.has_value(); }
};

// Limits of the command line. The tempo range is the sequencer's, the "tempo" parameter's.
namespace RenderLimits
{
inline constexpr int highestSegment = kHighestSegment;
inline constexpr int fewestBars = 1;
inline constexpr int mostBars = 1000;
inline constexpr double slowestTempo = kSlowestTempo;
inline constexpr double fastestTempo = kFastestTempo;
inline constexpr int lowestRate = 8000;
inline constexpr int highestRate = 384000;
inline constexpr int smallestBlock = 1;
inline constexpr int largestBlock = 16384;
} // namespace RenderLimits

struct ParsedArguments
{
    RenderOptions options;
    juce::String error; // empty when the command line is good

    bool ok() const { return error.isEmpty(); }
};

// `arguments` without the program name; relative paths are taken from `workingDirectory`.
ParsedArguments parseRenderArguments(const juce::StringArray& arguments, const juce::File& workingDirectory);

// The kind of audio file a name asks for, or none for an unknown extension.
std::optional<AudioFileKind> audioFileKindOf(const juce::File& file);

// The stems: "Channel 1".."Channel 8" (the direct outputs), in the format of -o, else WAV.
AudioFileKind stemKindOf(const RenderOptions& options);
juce::File stemFile(const RenderOptions& options, int channel); // channel 1..8

// The text of --help, made from the table of options the parser reads.
juce::String renderUsage();
} // namespace ostravel
