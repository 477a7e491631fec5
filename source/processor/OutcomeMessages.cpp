/*
 * Turns the result of an import, a capture, a pad bounce or a kit export into one sentence for the
 * user. Each `message()` switches on `kind` and reads the outcome's own fields, so it takes no
 * lock and can run after the command has returned.
 */
#include "engine/MachineConstants.h"
#include "processor/CaptureOutcome.h"
#include "processor/ImportOutcome.h"
#include "processor/KitExport.h"
#include "processor/PadBounce.h"

namespace ostravel
{
// The user's words for what a command did, made here and nowhere else: callers act on the
// outcome's kind, never on this text.

juce::String ImportOutcome::message() const
{
    // Without a `default`, a compiler that checks enum switches can report a kind that has no
    // words.
    switch (kind)
    {
        case Kind::imported:
            return "Imported " + fileName + (trimmed ? " (trimmed to 2.5s capture limit)." : ".");
        case Kind::unreadable:
            return "Cannot read this audio file. Use WAV, AIFF or FLAC.";
        case Kind::empty:
            return "Audio file is empty.";
        case Kind::noRoom:
            return "No single 2.5s zone has enough free memory. Trim or delete another sample.";
    }
    // A kind without a case gives an empty string instead of running off the function's end, which
    // would be undefined.
    return {};
}

juce::String CaptureOutcome::message() const
{
    switch (kind)
    {
        case Kind::captured:
            // Dividing by the memory's rate, not the host's, gives seconds, shown to three
            // decimals.
            return "Captured " + juce::String(samples / kMemoryRate, 3) + " seconds.";
        case Kind::nothingCaptured:
            return "No input captured. Enable the instrument's Sample input bus in your host.";
        case Kind::noRoom:
            return "Capture could not fit in any memory zone. Previous sample retained.";
    }
    return {};
}

juce::String PadBounce::message() const
{
    switch (kind)
    {
        case Kind::bounced:
            return "Bounced " + pad + " to " + file.getFileName() + " (" + juce::String(seconds, 2) +
                   " s at " + juce::String(juce::roundToInt(sampleRate)) + " Hz).";
        case Kind::emptyPad:
            // `padTitle` adds no name for an empty slot, so `bouncePad` makes this "A1 holds no
            // sample: nothing to bounce."
            return pad + " holds no sample: nothing to bounce.";
        case Kind::unwritable:
            return "Cannot write " + file.getFullPathName() + ".";
    }
    return {};
}

juce::String KitExport::message() const
{
    switch (kind)
    {
        case Kind::exported:
            // The brackets keep `+` from joining the text into the condition; 0 gives "0 pads", 1
            // "1 pad".
            return "Exported " + juce::String(pads) + (pads == 1 ? " pad" : " pads") + " as SFZ to " +
                   folder.getFileName() + ".";
        case Kind::emptyKit:
            return "No pad holds a sample: nothing to export.";
        case Kind::folderExists:
            return folder.getFileName() + " exists already: choose a new folder name.";
        case Kind::badName:
            return "\"" + folder.getFileName() + "\" cannot be a folder name.";
        case Kind::unwritable:
            return "Cannot write " + folder.getFullPathName() + ": nothing was exported.";
    }
    return {};
}
} // namespace ostravel
