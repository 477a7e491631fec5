#include "engine/MachineConstants.h"
#include "processor/CaptureOutcome.h"
#include "processor/ImportOutcome.h"

namespace ostravel
{
// The user's words for what a command did, made here and nowhere else: callers act on the
// outcome's kind, never on this text.

juce::String ImportOutcome::message() const
{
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
    return {};
}

juce::String CaptureOutcome::message() const
{
    switch (kind)
    {
        case Kind::captured:
            return "Captured " + juce::String(samples / kMemoryRate, 3) + " seconds.";
        case Kind::nothingCaptured:
            return "No input captured. Enable the instrument's Sample input bus in your host.";
        case Kind::noRoom:
            return "Capture could not fit in any memory zone. Previous sample retained.";
    }
    return {};
}
} // namespace ostravel
