/*
 * Fills a table of libarchive function pointers by looking each one up by name in a library opened
 * at run time, so callers reach libarchive through the table.
 */
#include "kits/ArchiveLibrary.h"

#include "memory/SystemLibrary.h"

namespace ostravel
{
namespace
{
bool bindArchive(const SystemLibrary& library, ArchiveFunctions& f)
{
    // The chain stops at the first name that fails to bind, so true means every pointer in the
    // table is set. A field added to ArchiveFunctions needs its own line here, or it stays unbound
    // while this still returns true.
    return library.bind(f.archive_read_new, "archive_read_new") &&
           library.bind(f.archive_read_free, "archive_read_free") &&
           library.bind(f.archive_read_support_filter_gzip, "archive_read_support_filter_gzip") &&
           library.bind(f.archive_read_support_format_tar, "archive_read_support_format_tar") &&
           library.bind(f.archive_read_open_filename, "archive_read_open_filename") &&
           library.bind(f.archive_read_next_header, "archive_read_next_header") &&
           library.bind(f.archive_read_data, "archive_read_data") &&
           library.bind(f.archive_entry_pathname, "archive_entry_pathname") &&
           library.bind(f.archive_entry_filetype, "archive_entry_filetype") &&
           library.bind(f.archive_entry_hardlink, "archive_entry_hardlink") &&
           library.bind(f.archive_entry_size, "archive_entry_size");
}
} // namespace

const ArchiveFunctions* archiveLibrary()
{
    return boundOnce(kArchiveLibraryName, bindArchive);
}
} // namespace ostravel
