// Reading a Hydrogen drumkit from a folder, its drumkit.xml or a .h2drumkit archive into the
// pads: instrument k in document order goes to slot k, as MIDI note 36 + k plays it.
#include <map>

#include "kits/ForeignKitRead.h"
#include "kits/ForeignPadSettings.h"
#include "kits/HydrogenDrumkit.h"
#include "kits/KitArchive.h"
#include "kits/KitPaths.h"

namespace ostravel
{
namespace
{
// Where each instrument's sample comes from: the folder on disk, or the archive's entries.
struct SampleLocation
{
    // Missing until a lookup proves otherwise: the archive's lookup sets only `found` or
    // `leavesKit` and leaves this value for an entry that is not there.
    KitPathResolution::Kind kind = KitPathResolution::Kind::missing;
    ForeignSample sample;
};

// Fills the pads from the parsed document; `locate` finds each chosen file. False (and the
// report's problem set) when the kit cannot be opened.
template <typename Locate>
bool fillPads(const HydrogenDrumkit& document, ForeignKitRead& read, Locate&& locate)
{
    auto& kit = read.kit;
    auto& report = read.report;
    if (document.outcome == HydrogenDrumkit::Outcome::damaged)
    {
        report.problem = KitOpenProblem::damagedXml;
        return false;
    }
    if (document.outcome == HydrogenDrumkit::Outcome::notAKit)
    {
        report.problem = KitOpenProblem::notAKit;
        return false;
    }
    if (document.name.isNotEmpty())
        kit.name = document.name;

    const auto count = static_cast<int>(document.instruments.size());
    // Instruments past the last slot are counted but never looked up, so a path among them cannot
    // refuse the kit.
    kit.instrumentsBeyondSlots = std::max(0, count - kSlotCount);
    int withSound = 0;
    for (int slot = 0; slot < std::min(count, kSlotCount); ++slot)
    {
        const auto& instrument = document.instruments[static_cast<size_t>(slot)];
        // A silent instrument leaves its slot empty instead of closing the gap: with sounds at 0
        // and 2 only, slots 0 and 2 are filled and note 38 still plays the third instrument.
        if (instrument.sampleFile.isEmpty())
            continue;
        // Counted before the lookup, so that a kit naming no samples can be told below from one
        // whose samples are all gone.
        ++withSound;
        auto location = locate(instrument.sampleFile);
        // One path out of the kit refuses it as a whole, while a missing file costs only its own
        // pad.
        if (location.kind == KitPathResolution::Kind::leavesKit)
        {
            report.problem = KitOpenProblem::pathLeavesKit;
            report.detail = instrument.sampleFile;
            return false;
        }
        if (location.kind == KitPathResolution::Kind::missing)
        {
            kit.missingFiles.addIfNotAlreadyThere(instrument.sampleFile);
            continue;
        }
        ForeignPad pad;
        pad.name = instrument.name.isNotEmpty()
                       ? instrument.name
                       : juce::File::createFileWithoutCheckingPath(instrument.sampleFile)
                             .getFileNameWithoutExtension();
        pad.sample = std::move(location.sample);
        // Set after the move above, which would overwrite it. It must stay exactly the path handed
        // to `locate`: readFromArchive uses it as the key to find this pad's entry.
        pad.sample.name = instrument.sampleFile;
        pad.level = padLevelForGain(instrument.gain);
        pad.tune = padTuneForSemitones(instrument.pitch);
        pad.chokeGroup = instrument.muteGroup;
        pad.note = instrument.midiNote;
        kit.pads[static_cast<size_t>(slot)] = std::move(pad);
    }
    if (withSound == 0)
        report.problem = KitOpenProblem::noSounds;
    else if (std::none_of(kit.pads.begin(), kit.pads.end(), [](const auto& pad) { return pad.has_value(); }))
        report.problem = KitOpenProblem::allFilesMissing;
    return report.opened();
}

// Runs before anything can fail, so a refused kit still has its format and source in the report.
// The name is a fallback that fillPads replaces when the document has one.
void startReport(ForeignKitRead& read, const juce::File& source, const juce::String& fallbackName)
{
    read.kit.format = ForeignKitFormat::hydrogen;
    read.kit.name = fallbackName;
    read.report.format = ForeignKitFormat::hydrogen;
    read.report.source = source.getFileName();
}

// Copies what fillPads found into the report, so it has to run after it; called earlier it would
// miss the document's name and the missing files.
void finishReport(ForeignKitRead& read)
{
    read.report.kitName = read.kit.name;
    read.report.instrumentsBeyondSlots = read.kit.instrumentsBeyondSlots;
    read.report.missingFiles = read.kit.missingFiles;
}

// `source` is what the caller passed and only gives the report its file name; samples are resolved
// against the folder that holds `xmlFile`.
ForeignKitRead readFromFolder(const juce::File& source, const juce::File& xmlFile)
{
    ForeignKitRead read;
    const auto folder = xmlFile.getParentDirectory();
    startReport(read, source, folder.getFileName());
    // A drumkit.xml is a few hundred kilobytes; anything far beyond that is no kit.
    if (!xmlFile.existsAsFile() || xmlFile.getSize() > KitArchive::kLargestXmlBytes)
    {
        read.report.problem = KitOpenProblem::unreadableFile;
        return read;
    }
    fillPads(readHydrogenDrumkit(xmlFile.loadFileAsString()), read,
             [&](const juce::String& path)
             {
                 const auto resolved = resolveInsideKit(folder, path);
                 SampleLocation location{resolved.kind, {}};
                 location.sample.file = resolved.file;
                 return location;
             });
    finishReport(read);
    return read;
}

// Goes over the archive twice: open lists it and takes the XML, then readEntries loads the samples
// the pads chose. In between, fillPads runs with a lookup that only checks the listing and notes
// the entry for each path.
ForeignKitRead readFromArchive(const juce::File& archiveFile)
{
    ForeignKitRead read;
    startReport(read, archiveFile, archiveFile.getFileNameWithoutExtension());
    auto archive = KitArchive::open(archiveFile);
    // Serves both passes, since open and readEntries leave their failure in the same outcome.
    // `read` is captured by reference, so the lambda hands back a copy of it with the problem
    // filled in.
    const auto refuse = [&](const KitArchive& opened)
    {
        switch (opened.outcome())
        {
            case KitArchive::Outcome::read:
                break;
            case KitArchive::Outcome::unreadable:
                read.report.problem = KitOpenProblem::unreadableFile;
                break;
            case KitArchive::Outcome::withoutKit:
                read.report.problem = KitOpenProblem::archiveWithoutKit;
                break;
            case KitArchive::Outcome::unsafeEntry:
                read.report.problem = KitOpenProblem::pathLeavesKit;
                break;
            case KitArchive::Outcome::entryTooLarge:
                read.report.problem = KitOpenProblem::archiveTooLarge;
                break;
            case KitArchive::Outcome::readerMissing:
                read.report.problem = KitOpenProblem::archiveReaderMissing;
                break;
        }
        read.report.detail = opened.offendingEntry();
        finishReport(read);
        return read;
    };
    if (archive.outcome() != KitArchive::Outcome::read)
        return refuse(archive);

    // First the document with every chosen entry named, then one pass reading exactly those.
    std::map<juce::String, juce::String> entryOfSlot;
    const auto document = readHydrogenDrumkit(archive.drumkitXml());
    const bool fillable = fillPads(document, read,
                                   [&](const juce::String& path)
                                   {
                                       SampleLocation location;
                                       // The listing holds full paths, so the kit's folder goes in
                                       // front: with drumkit.xml in "Kit/", a sample "kick.wav" is
                                       // looked up as "Kit/kick.wav".
                                       const auto relative = normaliseKitPath(path);
                                       if (!relative.has_value())
                                           location.kind = KitPathResolution::Kind::leavesKit;
                                       else if (archive.contains(archive.kitFolder() + *relative))
                                       {
                                           location.kind = KitPathResolution::Kind::found;
                                           location.sample.file =
                                               juce::File(); // filled from the archive below
                                           entryOfSlot[path] = archive.kitFolder() + *relative;
                                       }
                                       return location;
                                   });
    if (!fillable)
    {
        finishReport(read);
        return read;
    }

    // Several paths can lead to one entry, so each entry is asked for once.
    juce::StringArray wanted;
    for (const auto& [path, entry] : entryOfSlot)
        wanted.addIfNotAlreadyThere(entry);
    std::map<juce::String, std::shared_ptr<const juce::MemoryBlock>> bytes;
    if (!archive.readEntries(wanted, bytes))
        return refuse(archive);
    // Every filled pad passed the lookup as `found`, so its name is a key here. Pads on the same
    // entry take the same shared pointer.
    for (auto& pad : read.kit.pads)
        if (pad.has_value())
            pad->sample.bytes = bytes[entryOfSlot[pad->sample.name]];
    finishReport(read);
    return read;
}
} // namespace

// The folder test comes first, so a folder whose name ends in .h2drumkit is still read as a
// folder. A file of another extension is taken to be the XML itself.
ForeignKitRead readHydrogenKit(const juce::File& fileOrFolder)
{
    if (fileOrFolder.isDirectory())
        return readFromFolder(fileOrFolder, fileOrFolder.getChildFile("drumkit.xml"));
    if (fileOrFolder.hasFileExtension(".h2drumkit"))
        return readFromArchive(fileOrFolder);
    return readFromFolder(fileOrFolder, fileOrFolder);
}
} // namespace ostravel
