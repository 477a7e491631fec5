/*
 * Sends a path to the reader for its kind of kit, or reports why no reader applies. File kinds are
 * told by name alone, so a missing .sfz still reaches its reader.
 */
#include "kits/ForeignKitRead.h"

namespace ostravel
{
bool isForeignKit(const juce::File& fileOrFolder)
{
    if (fileOrFolder.isDirectory())
        return fileOrFolder.getChildFile("drumkit.xml").existsAsFile();
    return fileOrFolder.getFileName() == "drumkit.xml" || fileOrFolder.hasFileExtension(".h2drumkit;.sfz");
}

ForeignKitRead readForeignKit(const juce::File& fileOrFolder)
{
    // Tested first because isForeignKit accepts .sfz too, and would send it to the Hydrogen
    // reader.
    if (fileOrFolder.hasFileExtension(".sfz") && !fileOrFolder.isDirectory())
        return readSfzKit(fileOrFolder);
    if (isForeignKit(fileOrFolder))
        return readHydrogenKit(fileOrFolder);
    ForeignKitRead read;
    read.report.problem = fileOrFolder.exists() ? KitOpenProblem::notAKit : KitOpenProblem::unreadableFile;
    read.report.source = fileOrFolder.getFileName();
    return read;
}
} // namespace ostravel
