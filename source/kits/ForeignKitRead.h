#pragma once

#include <juce_core/juce_core.h>

#include "kits/ForeignKit.h"
#include "kits/KitOpenOutcome.h"

namespace ostravel
{
// A kit read from disk: the report says whether it can be opened (and carries the reader's
// counts), the kit what it gives each pad.
struct ForeignKitRead
{
    KitOpenOutcome report;
    ForeignKit kit;
};

// True for what can be opened as a foreign kit: a folder with a drumkit.xml, a drumkit.xml, an
// .h2drumkit archive or an .sfz file (for the file dialog's filter and a drop on the panel).
bool isForeignKit(const juce::File& fileOrFolder);

// Reads any of those by its kind.
ForeignKitRead readForeignKit(const juce::File& fileOrFolder);

// A Hydrogen drumkit: a folder holding drumkit.xml, the drumkit.xml itself, or a .h2drumkit.
ForeignKitRead readHydrogenKit(const juce::File& fileOrFolder);

// An SFZ kit: key n goes to slot n - 36.
ForeignKitRead readSfzKit(const juce::File& sfzFile);
} // namespace ostravel
