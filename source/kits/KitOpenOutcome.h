#pragma once

#include <juce_core/juce_core.h>

#include "kits/ForeignKit.h"
#include "kits/KitLayout.h"

namespace ostravel
{
// What opening a foreign kit came to: a problem that refused the whole kit (nothing changes),
// or the counts of a kit that is ready to install. Its words are made in one place only, with
// the kits layer's other outcomes (KitOutcomeMessages.cpp).
enum class KitOpenProblem
{
    none,                 // ready: the counts below say what the kit gave
    notAKit,              // neither a drumkit.xml, a .h2drumkit, an .sfz file nor a kit folder
    unreadableFile,       // the file (or archive) cannot be read
    damagedXml,           // drumkit.xml is no well-formed Hydrogen drumkit
    damagedSfz,           // the SFZ text breaks its syntax at `line` (or an #include fails)
    archiveWithoutKit,    // an archive that holds no drumkit.xml
    archiveTooLarge,      // an archive entry beyond what a kit can sensibly hold
    archiveReaderMissing, // libarchive, which reads archives, is not installed
    pathLeavesKit,        // `detail`: a path (../, absolute, a symbolic link) out of the kit's folder
    noSounds,             // no instrument or region with a sample file
    allFilesMissing,      // every chosen sample file is missing
    noReadableSounds,     // the files are there, but none of them is readable audio
    doesNotFit            // the memory refused the fitted kit as a whole (nothing changed)
};

struct KitOpenOutcome
{
    KitOpenProblem problem = KitOpenProblem::none;
    juce::String source; // the file or folder opened, as its name
    juce::String kitName;
    ForeignKitFormat format = ForeignKitFormat::hydrogen;
    juce::String detail; // the offending path or include, when the problem names one
    int line = 0;        // the SFZ line of a damaged file

    int padsFilled = 0;
    int padsShortened = 0;         // shortened to fit the four zones, with a fade at their end
    int soundsCutAtZoneLength = 0; // longer than 2.5 s, cut there as the import cuts a file
    int instrumentsBeyondSlots = 0;
    int keysOutsideSlots = 0;
    int unknownOpcodes = 0;
    juce::StringArray missingFiles;
    juce::StringArray unreadableFiles;
    KitLayoutSummary layout; // where the kit's drums went

    bool opened() const noexcept { return problem == KitOpenProblem::none; }
    // The one status line for it, e.g. "Opened GMRockKit (Hydrogen): 18 pads; kick 1, snares 3,
    // toms 5-6, hats 7, cymbals 8; 3 shortened to fit the memory; 2 instruments beyond 32 left
    // out."
    juce::String message() const;
};

// A role's name as the kit's table of roles shows it, e.g. "closed hat".
juce::String describeDrumRole(DrumRole role);
} // namespace ostravel
