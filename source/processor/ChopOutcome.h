#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "sequencer/ChopPattern.h"

namespace ostravel
{
// What a chop did: where each slice begins in the file (frames at the file's rate), and the
// pattern written to the segment if any. Only `chopped` changed the kit. The words are made in
// OutcomeMessages.cpp.
struct ChopOutcome
{
    enum class Kind
    {
        chopped,
        noSuchBank,
        unreadable,      // not an audio file the instrument reads
        decoderMissing,  // only libsndfile could read it, and it is not installed
        detectorMissing, // chopping by onsets needs aubio, which is not installed
        empty,           // an audio file with no frames
        silent,          // every frame is zero
        noOnset,         // nothing that starts a slice
        noRoom,          // the slices do not all fit the memory: nothing changed
    };

    Kind kind = Kind::noSuchBank;
    juce::String fileName;
    std::vector<int64_t> sliceStarts;
    double fileRate = 0.0;
    std::optional<ChopPattern> pattern;
    int segment = 0;          // the segment the pattern went into
    int clearedHits = 0;      // the hits that segment held before, all gone
    double swingBefore = 0.5; // the kit's swing before the chop; after it, the pattern's

    bool stored() const noexcept { return kind == Kind::chopped; }
    juce::String message() const;
};
} // namespace ostravel
