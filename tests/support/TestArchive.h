/*
 * Builds gzip-compressed tar archives from a list of entries held in memory and reports the
 * outcome as one success flag. The list can be written by hand or gathered from a folder on disk,
 * and entries are stored in list order under the paths given.
 */
#pragma once

#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <juce_core/juce_core.h>

namespace ostravel::TestArchive
{
// One entry of a gzip-compressed tar written for a test: a file with its bytes, a folder, or a
// symbolic link (`link` its target).
struct Entry
{
    juce::String path;
    juce::MemoryBlock bytes;
    enum class Type
    {
        file,
        folder,
        symlink
    } type = Type::file;
    juce::String link;
};

inline bool write(const juce::File& target, const std::vector<Entry>& entries)
{
    archive* out = archive_write_new();
    archive_write_add_filter_gzip(out);
    archive_write_set_format_pax_restricted(out);
    bool ok = archive_write_open_filename(out, target.getFullPathName().toRawUTF8()) == ARCHIVE_OK;
    for (const auto& entry : entries)
    {
        if (!ok)
            break;
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, entry.path.toRawUTF8());
        archive_entry_set_perm(header, 0644);
        switch (entry.type)
        {
            case Entry::Type::file:
                archive_entry_set_filetype(header, AE_IFREG);
                // The size has to be set before the header is written, because tar puts the header
                // ahead of the data.
                archive_entry_set_size(header, static_cast<la_int64_t>(entry.bytes.getSize()));
                break;
            case Entry::Type::folder:
                archive_entry_set_filetype(header, AE_IFDIR);
                break;
            case Entry::Type::symlink:
                archive_entry_set_filetype(header, AE_IFLNK);
                archive_entry_set_symlink(header, entry.link.toRawUTF8());
                break;
        }
        ok = archive_write_header(out, header) == ARCHIVE_OK;
        if (ok && entry.type == Entry::Type::file && entry.bytes.getSize() > 0)
            ok = archive_write_data(out, entry.bytes.getData(), entry.bytes.getSize()) ==
                 static_cast<la_ssize_t>(entry.bytes.getSize());
        archive_entry_free(header);
    }
    // Closing comes first in the condition so that it runs even after a failure; it writes out
    // what is still pending, so its own failure counts too.
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

// Every file under `folder` (not following links), as entries under `prefix`.
inline std::vector<Entry> entriesOf(const juce::File& folder, const juce::String& prefix)
{
    std::vector<Entry> entries;
    entries.push_back({prefix, {}, Entry::Type::folder, {}});
    auto files = folder.findChildFiles(juce::File::findFiles, true);
    // The search order depends on the file system; sorting keeps the archive's entry order
    // repeatable.
    files.sort();
    for (const auto& file : files)
    {
        // With the prefix "kit", a file a/b.wav in the folder becomes kit/a/b.wav; the subfolder
        // gets no entry of its own.
        Entry entry{prefix + "/" + file.getRelativePathFrom(folder), {}, Entry::Type::file, {}};
        file.loadFileAsData(entry.bytes);
        entries.push_back(std::move(entry));
    }
    return entries;
}
} // namespace ostravel::TestArchive
