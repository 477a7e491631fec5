// The words of the kits layer's typed outcomes: every status line about opening another
// instrument's kit or exporting the kit as SFZ is made here, and nowhere else.
#include "kits/KitExportOutcome.h"
#include "kits/KitOpenOutcome.h"

#include "engine/MachineConstants.h"
#include "engine/MidiNoteMap.h"
#include "kits/ArchiveLibrary.h"
#include "kits/CountedNoun.h"
#include "memory/MemoryLayout.h"

namespace ostravel
{
namespace
{
// At most this many file names in one message; the rest are counted.
constexpr int kNamedFiles = 3;

// Keeps the order of the list and names at most kNamedFiles of it: with four files the text ends
// in "and 1 more". Callers that add it to a longer list of clauses check for an empty list first,
// since that gives empty text.
juce::String fileList(const juce::StringArray& files)
{
    juce::StringArray shown;
    for (int i = 0; i < std::min(files.size(), kNamedFiles); ++i)
        shown.add(files[i]);
    auto text = shown.joinIntoString(", ");
    if (files.size() > kNamedFiles)
        text << " and " << (files.size() - kNamedFiles) << " more";
    return text;
}

juce::String formatName(ForeignKitFormat format)
{
    // Two formats are told apart here: whatever is not hydrogen reads as "SFZ", so a further
    // format would need its own case.
    return format == ForeignKitFormat::hydrogen ? "Hydrogen" : "SFZ";
}

// Outputs as their numbers, neighbours as a range: "7", "5-6", "4 and 7".
juce::String outputList(uint8_t outputs)
{
    // Each entry is one finished run of neighbouring outputs, as "7" or "5-6".
    juce::StringArray runs;
    // Bit `first` stands for output first + 1, so the numbers shown are one higher than the bit
    // indices.
    for (int first = 0; first < kVoiceCount; ++first)
    {
        if ((outputs & (1u << first)) == 0)
            continue;
        // Stretches the run while the next bit is set. The bound is tested before the shift, so a
        // run that reaches the last output stops there.
        int last = first;
        while (last + 1 < kVoiceCount && (outputs & (1u << (last + 1))) != 0)
            ++last;
        runs.add(last == first ? juce::String(first + 1)
                               : juce::String(first + 1) + "-" + juce::String(last + 1));
        // Resumes after the run. Without this the run 5-6 would be followed by a second entry "6".
        first = last;
    }
    // No run gives empty text and a single run stands alone; "and" needs two or more.
    if (runs.size() < 2)
        return runs.joinIntoString("");
    // The last run is taken off before the join, so that commas stand only between the earlier
    // ones. Bits 0, 2, 4 and 5 make the runs "1", "3" and "5-6", which read "1, 3 and 5-6".
    const auto lastRun = runs[runs.size() - 1];
    runs.remove(runs.size() - 1);
    return runs.joinIntoString(", ") + " and " + lastRun;
}

// Where the kit's drums went: "kick 1, snares 3, toms 5-6, hats 7, cymbals 8".
juce::String layoutWords(const KitLayoutSummary& layout)
{
    struct Family
    {
        DrumFamily family;
        const char* one;
        const char* many;
    };
    // The order of this table is the order of the words in the message. A family that is not
    // listed here is not mentioned, even when the layout counts pads for it.
    constexpr Family families[] = {{DrumFamily::kick, "kick", "kicks"},
                                   {DrumFamily::snare, "snare", "snares"},
                                   {DrumFamily::tom, "tom", "toms"},
                                   {DrumFamily::hat, "hat", "hats"},
                                   {DrumFamily::cymbal, "cymbal", "cymbals"}};
    juce::StringArray parts;
    for (const auto& family : families)
    {
        // The family's enum value is the index into both arrays of the summary, the same way for
        // pads and outputs.
        const auto index = static_cast<size_t>(family.family);
        // A family without pads is left out. The noun follows the number of pads, not of outputs:
        // three toms with bits 4 and 5 set read "toms 5-6", and two snares sharing output 3 read
        // "snares 3".
        if (layout.pads[index] > 0)
            parts.add(juce::String(layout.pads[index] == 1 ? family.one : family.many) + " " +
                      outputList(layout.outputs[index]));
    }
    return parts.joinIntoString(", ");
}

// Gives the sentence for a kit that was not opened. Problems that name a path, an archive entry or
// a line rely on `detail` and `line` having been filled in along with the problem.
juce::String refusal(const KitOpenOutcome& report)
{
    const auto prefix = "Cannot open " + report.source + ": ";
    switch (report.problem)
    {
        // An opened kit has no refusal; message() tests opened() first, and this case leads to the
        // empty string at the end.
        case KitOpenProblem::none:
            break;
        case KitOpenProblem::notAKit:
            return prefix + "open a drumkit.xml, an .h2drumkit or an .sfz file, or a kit folder.";
        case KitOpenProblem::unreadableFile:
            return prefix + "the file cannot be read.";
        case KitOpenProblem::damagedXml:
            return prefix + "its drumkit.xml is damaged.";
        case KitOpenProblem::damagedSfz:
            return prefix + "the SFZ file is damaged at line " + juce::String(report.line) +
                   (report.detail.isEmpty() ? juce::String(".") : " (" + report.detail + ").");
        case KitOpenProblem::archiveWithoutKit:
            return prefix + "the archive holds no drumkit.xml.";
        case KitOpenProblem::archiveTooLarge:
            return prefix + "the archive entry " + report.detail + " is too large for a kit.";
        case KitOpenProblem::archiveReaderMissing:
            // The library's name comes from the shared constant, so the message follows it when it
            // changes.
            return prefix + "reading an archive needs " + juce::String(kArchiveLibraryName) +
                   ", which is not installed.";
        case KitOpenProblem::pathLeavesKit:
            return prefix + "the path " + report.detail + " leads out of the kit's folder.";
        case KitOpenProblem::noSounds:
            return prefix + "the kit has no sounds.";
        case KitOpenProblem::allFilesMissing:
            return prefix + "none of its sample files was found (" + fileList(report.missingFiles) + ").";
        case KitOpenProblem::noReadableSounds:
            return prefix + "none of its sample files could be read (" + fileList(report.unreadableFiles) +
                   ").";
        case KitOpenProblem::doesNotFit:
            return prefix + "its sounds do not fit the sample memory.";
    }
    return {};
}
} // namespace

// Chooses the sentence by `kind`. `pads` matters only for an export that succeeded; apart from the
// empty kit, the other sentences use the folder. Most show just the folder's name, while the
// unwritable case shows the full path, so that the user sees where writing failed.
juce::String KitExportOutcome::message() const
{
    switch (kind)
    {
        case Kind::exported:
            return "Exported " + countedNoun(pads, "pad", "pads") + " as SFZ to " + folder.getFileName() +
                   ".";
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

// A refused kit gets the refusal alone, whatever its counts say. An opened kit gets its pad count,
// then where its drums went, then what was shortened, cut, left out or not found.
juce::String KitOpenOutcome::message() const
{
    const auto& report = *this;
    if (!report.opened())
        return refusal(report);

    juce::StringArray parts;
    parts.add(countedNoun(report.padsFilled, "pad", "pads"));
    // A kit that kept its own pads and outputs has no layout to report. The test for empty words
    // covers a kit laid out by role without a drum of the named families, which would otherwise
    // leave an empty clause between two semicolons.
    if (report.layout.byRole && layoutWords(report.layout).isNotEmpty())
        parts.add(layoutWords(report.layout));
    if (report.padsShortened > 0)
        parts.add(juce::String(report.padsShortened) + " shortened to fit the memory");
    // The length is taken from kZoneSeconds and shown with one decimal, so the text stays true to
    // the limit if the zones change.
    if (report.soundsCutAtZoneLength > 0)
        parts.add(juce::String(report.soundsCutAtZoneLength) + " cut at " + juce::String(kZoneSeconds, 1) +
                  "s");
    if (report.instrumentsBeyondSlots > 0)
        parts.add(countedNoun(report.instrumentsBeyondSlots, "instrument", "instruments") + " beyond " +
                  juce::String(kSlotCount) + " left out");
    if (report.keysOutsideSlots > 0)
        parts.add(countedNoun(report.keysOutsideSlots, "key", "keys") + " outside " +
                  juce::String(kFirstPadNote) + ".." + juce::String(kLastPadNote) + " left out");
    if (report.unknownOpcodes > 0)
        parts.add(countedNoun(report.unknownOpcodes, "unknown opcode", "unknown opcodes") + " ignored");
    if (!report.missingFiles.isEmpty())
        parts.add("missing: " + fileList(report.missingFiles));
    if (!report.unreadableFiles.isEmpty())
        parts.add("unreadable: " + fileList(report.unreadableFiles));
    return "Opened " + report.kitName + " (" + formatName(report.format) +
           "): " + parts.joinIntoString("; ") + ".";
}

// There is no default case, so a compiler that checks switches over enums can point out a role
// added later. `other`, and a value outside the enum, reach the return at the end.
juce::String describeDrumRole(DrumRole role)
{
    switch (role)
    {
        case DrumRole::kick:
            return "kick";
        case DrumRole::snare:
            return "snare";
        case DrumRole::closedHat:
            return "closed hat";
        case DrumRole::pedalHat:
            return "pedal hat";
        case DrumRole::openHat:
            return "open hat";
        case DrumRole::hat:
            return "hat";
        case DrumRole::ride:
            return "ride";
        case DrumRole::crash:
            return "crash";
        case DrumRole::splash:
            return "splash";
        case DrumRole::china:
            return "china";
        case DrumRole::cymbal:
            return "cymbal";
        case DrumRole::lowTom:
            return "low tom";
        case DrumRole::midTom:
            return "mid tom";
        case DrumRole::highTom:
            return "high tom";
        case DrumRole::tom:
            return "tom";
        case DrumRole::clap:
            return "clap";
        case DrumRole::rim:
            return "rim";
        case DrumRole::shaker:
            return "shaker";
        case DrumRole::cowbell:
            return "cowbell";
        case DrumRole::conga:
            return "conga";
        case DrumRole::percussion:
            return "percussion";
        case DrumRole::other:
            break;
    }
    return "other";
}
} // namespace ostravel
