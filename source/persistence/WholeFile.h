#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// Whole-file access: kit files (which hold a state block as it is), the MIDI files of grooves
// and the folders of exported kits.

// Writes the data to a hidden temporary file beside the target, makes sure every byte reached
// the disk, and only then moves it over the target. On any failure the temporary file is
// removed and the target keeps its previous content. The framework's replaceWithData ignores a
// failed or short write (disk full) and would then replace the target with a truncated file;
// with no data at all it deletes the target.
bool writeFileReplacing(const juce::File& target, const juce::MemoryBlock& data);

// Reads a whole file of at most maxBytes. Unlike loadFileAsData it stops reading once the
// limit is passed, so a device or a file that grows while it is read cannot make it allocate
// without bound. False for a missing file, a directory, a read error or a larger file.
bool readFileUpTo(const juce::File& source, size_t maxBytes, juce::MemoryBlock& data);

// Renames `from` to `to` unless something named `to` is there: atomically where the system
// can say so. A folder written in full under a hidden name is put in place this way, so that
// it never replaces anything.
bool renameUnlessTaken(const juce::File& from, const juce::File& to);

// One file of a folder an export makes: its name in the folder and its bytes.
struct FolderFile
{
    juce::String name;
    juce::MemoryBlock bytes;
};

// Writes one whole file; false when any byte did not reach it. A seam for the tests' full disk.
using WholeFileWriter = std::function<bool(const juce::File&, const juce::MemoryBlock&)>;

enum class NewFolderWrite
{
    written,
    exists,     // something of that name is there already: nothing was written
    unwritable, // nothing is left behind
};

// Writes the folder `target` all or nothing: every file goes through `write` into a hidden
// folder beside it, which is renamed to `target` only when complete, and never over anything
// that is there already.
NewFolderWrite writeNewFolder(const juce::File& target, const std::vector<FolderFile>& files,
                              const WholeFileWriter& write);
} // namespace ostravel
