/*
 * Turns a KitOpenReport into the one status line shown after a try at opening a kit.
 * describeKitOpen branches on opened(): a refused kit goes to refusal, which picks one sentence by
 * problem, and a ready kit gets a summary built from its counts. Both paths use fileList, so a
 * long list of missing or unreadable files stays short. Nothing here changes the report or keeps
 * state between calls.
 */
#include "kits/KitOpenReport.h"

#include "engine/MachineConstants.h"
#include "engine/MidiNoteMap.h"
#include "kits/CountedNoun.h"

namespace ostravel
{
namespace
{
// At most this many file names in one message; the rest are counted.
constexpr int kNamedFiles = 3;

// Names the first kNamedFiles files and counts the rest: five files a to e give "a, b, c and 2
// more", three give "a, b, c". An empty list gives empty text.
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
    return format == ForeignKitFormat::hydrogen ? "Hydrogen" : "SFZ";
}

// Expects a report whose problem is set; `none` falls out of the switch and gives an empty string.
juce::String refusal(const KitOpenReport& report)
{
    const auto prefix = "Cannot open " + report.source + ": ";
    switch (report.problem)
    {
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

juce::String describeKitOpen(const KitOpenReport& report)
{
    if (!report.opened())
        return refusal(report);

    // Each part is one clause, joined by "; " at the end. The pad count is added even when zero,
    // so the text after the colon is never empty; the other clauses appear only when they have
    // something to tell.
    juce::StringArray parts;
    parts.add(countedNoun(report.padsFilled, "pad", "pads"));
    if (report.padsShortened > 0)
        parts.add(juce::String(report.padsShortened) + " shortened to fit the memory");
    if (report.soundsCutAtZoneLength > 0)
        parts.add(juce::String(report.soundsCutAtZoneLength) + " cut at 2.5s");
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
} // namespace ostravel
