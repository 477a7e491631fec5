/*
 * Words the result of an SFZ export for the status line, one message per kind, with the folder's
 * name or full path filled in where the message needs it.
 */
#include "kits/KitExport.h"

#include "kits/CountedNoun.h"

namespace ostravel
{
juce::String KitExport::message() const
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
    // Reached only by a value outside the enumerators, since each case returns.
    return {};
}
} // namespace ostravel
