#pragma once

#include <array>

#include <juce_core/juce_core.h>

#include "engine/PadSettings.h"
#include "engine/SampleSlot.h"
#include "kits/ForeignKitRead.h"
#include "kits/KitOpenOutcome.h"

namespace ostravel
{
// A foreign kit decoded and fitted into the sample memory, ready to replace the whole kit in one
// step: 32 slots with their samples, names and zones already placed (the four zones hold them
// all), and the pad settings the kit gives each pad. Built without any lock: it reads and
// converts files only.

// The settings import converts a file with: the "speed" parameter and the linear gain of the
// "input" parameter, exactly as the import of one file reads them.
struct ImportConversion
{
    double speed = 1.0;
    double gain = 1.0;
};

struct ForeignKitLoad
{
    KitOpenOutcome report;                    // opened() false: install nothing, show the message
    std::array<SampleSlot, kSlotCount> slots; // empty (named "EMPTY", zone -1) where the kit gives no sound
    // For every pad: level, tune, output, reverse and loop from the kit (outputs: the kit's, else
    // the slot's default, or the one its choke group shares); start, end and decay at their
    // defaults (the sound holds only the frames the kit plays).
    std::array<PadSettings, kSlotCount> pads;
};

// Decodes each pad's sound through the import's conversion, shortens what does not fit and
// places every sound in a zone.
ForeignKitLoad fitForeignKit(const ForeignKitRead& read, const ImportConversion& conversion);

// Reads a kit (a folder with a drumkit.xml, a drumkit.xml, an .h2drumkit or an .sfz), lays its
// sounds out on the pads and outputs by their roles (KitLayout.h) and fits it.
ForeignKitLoad openForeignKit(const juce::File& fileOrFolder, const ImportConversion& conversion);
} // namespace ostravel
