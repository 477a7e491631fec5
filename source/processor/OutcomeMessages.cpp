/*
 * Puts the results of imports, captures, chops, bounces, exports, kit files, undo steps and the
 * audio device into sentences for the user. Each message switches on the outcome's kind and fills
 * in the fields that belong to it, reading them without changing anything. Wording that several
 * outcomes share sits in helpers at the top, so that import and chop explain the same failure
 * alike. The switches have no default label, which lets a compiler point out a kind added without
 * words; the empty string after a switch serves a value outside the enumeration.
 */
#include "engine/MachineConstants.h"
#include "engine/MidiNoteMap.h"
#include "engine/PadName.h"
#include "kits/CountedNoun.h"
#include "memory/AubioLibrary.h"
#include "memory/MemoryLayout.h"
#include "memory/SndfileLibrary.h"
#include "processor/AudioDeviceStatus.h"
#include "processor/CaptureOutcome.h"
#include "processor/ChopOutcome.h"
#include "processor/GrooveExportOutcome.h"
#include "processor/GrooveImportOutcome.h"
#include "processor/ImportOutcome.h"
#include "processor/KitFileOutcome.h"
#include "processor/PadBounceOutcome.h"
#include "processor/history/UndoOutcome.h"
#include "sequencer/ChopPattern.h"

namespace ostravel
{
namespace
{
// A zone's length as the messages give it: "2.5s".
juce::String zoneLength()
{
    // Taken from the constant, so the messages follow the real zone length, shown to one decimal.
    return juce::String(kZoneSeconds, 1) + "s";
}

// The bar counts a chop may give its segment: "1, 2 or 4".
juce::String chopBarCounts()
{
    const auto& counts = ChopPatternLimits::barCounts;
    juce::String text;
    for (size_t k = 0; k < counts.size(); ++k)
    {
        // For the counts 1, 2 and 4, the second gets a comma before it and the third, being last,
        // gets \"or\". A single count would stand alone.
        if (k > 0)
            text << (k + 1 == counts.size() ? " or " : ", ");
        text << counts[k];
    }
    return text;
}

// What import and chop say of a file no reader takes: the formats they read.
const juce::String unreadableAudioFile{
    "Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."};

// What they say of a file only libsndfile would read when it cannot be opened.
juce::String decoderMissing(const juce::String& fileName)
{
    return "Cannot read " + fileName + ": it needs " + juce::String(kSndfileLibraryName) +
           ", which is not installed.";
}

// Why a MIDI file is no groove.
juce::String grooveRefusal(GrooveMidi::Groove::Outcome outcome, int dropped, const juce::String& name)
{
    using Outcome = GrooveMidi::Groove::Outcome;
    // The outcome alone picks the sentence, except where no pad note was found, which has two
    // reasons.
    switch (outcome)
    {
        case Outcome::notMidi:
            return name + " is not a MIDI file.";
        case Outcome::truncated:
            return name + " is cut short: the MIDI file is incomplete.";
        case Outcome::damaged:
            return name + " is a damaged MIDI file.";
        // The size is part of the text and not read from a constant, so a change to the limit has
        // to be made here too.
        case Outcome::tooLarge:
            return name + " is larger than 1 MB: too large for a groove.";
        case Outcome::typeTwo:
            return name + " is a type 2 MIDI file: only types 0 and 1 hold one groove.";
        case Outcome::framesTimed:
            return name + " counts time in SMPTE frames, not beats: it has no steps.";
        case Outcome::noPadNotes:
            // Dropped notes are those beyond four bars: the file did have notes, only too late.
            // Without them the range of notes is to blame, and the sentence below names it.
            if (dropped > 0)
                return name + " has no note within its first four bars.";
            return name + " has no note from " + juce::String(kFirstPadNote) + " to " +
                   juce::String(kLastPadNote) + " (pads " + padName(0) + " to " + padName(kSlotCount - 1) +
                   ").";
        // Not a refusal, so it has no words; it is listed to keep the switch complete.
        case Outcome::read:
            break;
    }
    return {};
}
} // namespace

// The user's words for what a command did, made here and nowhere else: callers act on the
// outcome's kind, never on this text.

juce::String ImportOutcome::message() const
{
    switch (kind)
    {
        case Kind::imported:
            // The limit is mentioned only if the sample was cut; otherwise the sentence ends after
            // the file name.
            return "Imported " + fileName +
                   (trimmed ? " (trimmed to " + zoneLength() + " capture limit)." : ".");
        case Kind::unreadable:
            return unreadableAudioFile;
        case Kind::decoderMissing:
            return decoderMissing(fileName);
        case Kind::empty:
            return "Audio file is empty.";
        case Kind::noRoom:
            return "No single " + zoneLength() +
                   " zone has enough free memory. Trim or delete another sample.";
    }
    return {};
}

juce::String AudioDeviceStatus::message() const
{
    switch (kind)
    {
        case Kind::none:
            return "No audio device: choose one (JACK or ALSA) under Options, Audio/MIDI Settings.";
        case Kind::opened:
            return "Playing through " + deviceName + ".";
    }
    return {};
}

juce::String CaptureOutcome::message() const
{
    switch (kind)
    {
        case Kind::captured:
            // Dividing by the memory's rate gives seconds to three decimals: half of kMemoryRate
            // samples reads as 0.500.
            return "Captured " + juce::String(samples / kMemoryRate, 3) + " seconds.";
        case Kind::nothingCaptured:
            return "No input captured. Enable the instrument's Sample input bus in your host.";
        case Kind::noRoom:
            return "Capture could not fit in any memory zone. Previous sample retained.";
    }
    return {};
}

juce::String PadBounceOutcome::message() const
{
    switch (kind)
    {
        case Kind::bounced:
            // Success gives the file's name alone, while the failure below gives the full path, so
            // that the user sees which folder was meant.
            return "Bounced " + pad + " to " + file.getFileName() + " (" + juce::String(seconds, 2) +
                   " s at " + juce::String(juce::roundToInt(sampleRate)) + " Hz).";
        case Kind::emptyPad:
            return pad + " holds no sample: nothing to bounce.";
        case Kind::unwritable:
            return "Cannot write " + file.getFullPathName() + ".";
    }
    return {};
}

juce::String GrooveExportOutcome::grooveName(std::optional<int> segment)
{
    // No segment number means the export covers the song chain. The name starts in lower case
    // because it mostly stands inside a sentence.
    return segment.has_value() ? "segment " + juce::String(*segment) : juce::String("the song chain");
}

juce::String GrooveExportOutcome::message() const
{
    const auto groove = grooveName(segment);
    switch (kind)
    {
        case Kind::written:
            return "Saved " + groove + " as " + file.getFileName() + ".";
        case Kind::noNotes:
            // Here the name opens the sentence, so its first letter is raised: \"the song chain\"
            // becomes \"The song chain holds no notes\".
            return groove.substring(0, 1).toUpperCase() + groove.substring(1) +
                   " holds no notes: nothing to export.";
        case Kind::unwritable:
            return "Cannot write " + file.getFullPathName() + ".";
    }
    return {};
}

juce::String ChopOutcome::message() const
{
    // Each slice has one start, so the number of starts is the number of slices.
    const auto count = static_cast<int>(sliceStarts.size());
    switch (kind)
    {
        case Kind::chopped:
        {
            const auto done = "Chopped " + fileName + " into " + countedNoun(count, "slice", "slices");
            // Without a pattern the message ends here. The code below reads the pattern freely and
            // relies on this return.
            if (!pattern)
                return done + "; no bar count of " + chopBarCounts() + " gives a tempo from " +
                       juce::String(static_cast<int>(ChopPatternLimits::slowestTempo)) + " to " +
                       juce::String(static_cast<int>(ChopPatternLimits::fastestTempo)) +
                       " BPM, so the segment is left alone.";
            // One decimal is shown, so 120 reads \"120.0 BPM\". The source tells whether the tempo
            // came from the file's length or from its hits.
            auto text = done + " at " + juce::String(pattern->tempo, 1) + " BPM" +
                        (pattern->source == ChopPattern::TempoSource::length ? ", the tempo of its length"
                                                                             : ", the tempo of its hits");
            // Said only when the chop removed hits the segment already held, so that the user
            // learns of the loss.
            if (clearedHits > 0)
                text << "; segment " << segment << " plays only the break ("
                     << countedNoun(clearedHits, "hit", "hits") << " it held cleared)";
            // Rounds instead of truncating: 0.58 * 100 can land just below 58 in floating point
            // and must still read 58%.
            const auto percent = [](double swing)
            { return juce::String(juce::roundToInt(swing * 100.0)) + "%"; };
            // A pattern may come without a measured swing; then the message says nothing of swing
            // at all.
            if (pattern->measuredSwing)
            {
                text << "; its swing measures " << percent(*pattern->measuredSwing);
                // The measured swing and the one set can differ. Measured 0.59, set 0.58 and 0.50
                // before reads \"its swing measures 59%, so the kit's swing went from 50% to
                // 58%\".
                if (pattern->swing != swingBefore)
                    text << ", so the kit's swing went from " << percent(swingBefore) << " to "
                         << percent(pattern->swing);
                else
                    text << ", the kit's swing";
            }
            // The clauses above bring their own separators in front, so the full stop can be added
            // once, whichever of them were used.
            return text + ".";
        }
        case Kind::noSuchBank:
            return "There is no such bank.";
        case Kind::unreadable:
            return unreadableAudioFile;
        case Kind::decoderMissing:
            return decoderMissing(fileName);
        case Kind::detectorMissing:
            // Only the search for hits needs this library, so the message offers equal slices as a
            // way on.
            return "Finding the hits of " + fileName + " needs " + juce::String(kAubioLibraryName) +
                   ", which is not installed: chop it into equal slices instead.";
        case Kind::empty:
            return "Audio file is empty.";
        case Kind::silent:
            return fileName + " is silent: nothing to chop.";
        case Kind::noOnset:
            return "No onset found in " + fileName + ": nothing to chop.";
        case Kind::noRoom:
            return "No single " + zoneLength() +
                   " zone has enough free memory. Trim or delete another sample.";
    }
    return {};
}

juce::String GrooveImportOutcome::message() const
{
    switch (kind)
    {
        case Kind::imported:
        {
            auto text = "Imported " + fileName + " into segment " + juce::String(segment) + ": " +
                        countedNoun(bars, "bar", "bars") + ", " + countedNoun(notes, "note", "notes");
            // Lost notes matter more than lost bars, so only one of the two is told. A file of six
            // bars whose last two are empty drops no note and reads \"the file's 6 bars cut to
            // four\".
            if (dropped > 0)
                text << "; " << countedNoun(dropped, "note", "notes") << " beyond four bars dropped";
            else if (fileBars > kMaxBars)
                text << "; the file's " << fileBars << " bars cut to four";
            // Separate from the clause above: a file can have both late notes and notes outside
            // the pads' range, and then both are told.
            if (ignored > 0)
                text << "; " << countedNoun(ignored, "note", "notes") << " outside " << kFirstPadNote << "-"
                     << kLastPadNote << " ignored";
            return text + ".";
        }
        case Kind::unreadable:
            return "Cannot read " + fileName + ".";
        case Kind::refused:
            // The dropped count goes along because it decides between the two reasons for finding
            // no pad notes.
            return grooveRefusal(refusal, dropped, fileName);
    }
    return {};
}

juce::String KitFileOutcome::message() const
{
    switch (kind)
    {
        case Kind::saved:
            return "Saved kit with embedded samples and sequences.";
        case Kind::opened:
            return "Opened kit.";
        // A failed save and a refused kit share one sentence; only the kind tells them apart.
        case Kind::unwritable:
        case Kind::refused:
            return "Kit operation failed.";
    }
    return {};
}

juce::String UndoOutcome::message() const
{
    switch (kind)
    {
        // The label names the edit, and the same label serves for undoing and redoing it.
        case Kind::undone:
            return "Undone: " + label + ".";
        case Kind::redone:
            return "Redone: " + label + ".";
        case Kind::nothingToUndo:
            return "Nothing to undo.";
        case Kind::nothingToRedo:
            return "Nothing to redo.";
        case Kind::historyCleared:
            return "The kit changed outside the undo history; the history is cleared.";
    }
    return {};
}
} // namespace ostravel
