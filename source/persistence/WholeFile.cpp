/*
 * Reads and writes whole files and creates whole folders, so that partial content does not appear
 * under the final name. Both writers fill a hidden sibling first and rename it once everything
 * succeeded, leaving the target alone until that last step. The folder writer gets its per-file
 * writer from the caller and ends with the rename that refuses an existing name.
 */
#include "persistence/WholeFile.h"

#include <cstdio>

#if defined(__linux__)
#include <fcntl.h>
#endif

namespace ostravel
{
bool writeFileReplacing(const juce::File& target, const juce::MemoryBlock& data)
{
    if (data.isEmpty() || target.isDirectory())
        return false;

    // Its destructor deletes the temporary file, which is the cleanup for each early return below.
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the file is measured and moved.
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(data.getData(), data.getSize()))
            return false;
        out.flush(); // also syncs the file to the disk
        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64>(data.getSize()))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool readFileUpTo(const juce::File& source, size_t maxBytes, juce::MemoryBlock& data)
{
    if (!source.existsAsFile() || source.getSize() > static_cast<juce::int64>(maxBytes))
        return false;

    juce::FileInputStream in(source);
    if (!in.openedOk())
        return false;

    juce::MemoryBlock content;
    // One byte beyond the limit is requested to tell a full file from an oversized one: with a
    // limit of 100, reading 100 passes and 101 fails.
    const auto limit = static_cast<juce::pointer_sized_int>(maxBytes) + 1;
    const auto bytesRead = in.readIntoMemoryBlock(content, limit);
    if (bytesRead > maxBytes || in.getStatus().failed())
        return false;

    // Handed over only here, so the caller's block is unchanged on failure.
    data = std::move(content);
    return true;
}

bool renameUnlessTaken(const juce::File& from, const juce::File& to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD,
                       to.getFullPathName().toRawUTF8(), RENAME_NOREPLACE) == 0;
#else
    return !to.exists() && from.moveFileTo(to);
#endif
}

NewFolderWrite writeNewFolder(const juce::File& target, const std::vector<FolderFile>& files,
                              const WholeFileWriter& write)
{
    if (target.exists())
        return NewFolderWrite::exists;
    if (!target.getParentDirectory().isDirectory())
        return NewFolderWrite::unwritable;

    // Hidden beside the target, so that the last step is one rename on the same file system.
    const auto partial =
        target.getSiblingFile("." + target.getFileName().substring(0, 200) + ".partial-" +
                              juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    if (!partial.createDirectory().wasOk())
        return NewFolderWrite::unwritable;

    bool ok = true;
    // After the first failure the short circuit skips the remaining files.
    for (const auto& file : files)
        ok = ok && write(partial.getChildFile(file.name), file.bytes);

    if (ok && renameUnlessTaken(partial, target))
        return NewFolderWrite::written;
    // The target may have appeared while the files were being written. That counts as exists only
    // if every write succeeded; a failed write is reported as unwritable.
    const bool taken = ok && target.exists();
    partial.deleteRecursively();
    return taken ? NewFolderWrite::exists : NewFolderWrite::unwritable;
}
} // namespace ostravel
