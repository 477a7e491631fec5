#pragma once

#include <archive.h>
#include <archive_entry.h>

namespace ostravel
{
// The versioned name the .h2drumkit reader's library is opened by (Debian's libarchive13), set
// by the build beside the package's dependency on it.
inline constexpr const char* kArchiveLibraryName = OSTRAVEL_ARCHIVE_SONAME;

// The functions of libarchive the kit archive reader calls, named as the library names them.
struct ArchiveFunctions
{
    decltype(&::archive_read_new) archive_read_new;
    decltype(&::archive_read_free) archive_read_free;
    decltype(&::archive_read_support_filter_gzip) archive_read_support_filter_gzip;
    decltype(&::archive_read_support_format_tar) archive_read_support_format_tar;
    decltype(&::archive_read_open_filename) archive_read_open_filename;
    decltype(&::archive_read_next_header) archive_read_next_header;
    decltype(&::archive_read_data) archive_read_data;
    decltype(&::archive_entry_pathname) archive_entry_pathname;
    decltype(&::archive_entry_filetype) archive_entry_filetype;
    decltype(&::archive_entry_hardlink) archive_entry_hardlink;
    decltype(&::archive_entry_size) archive_entry_size;
};

// libarchive, opened on the first call (from any thread but the audio thread; later calls only
// read); nothing when kArchiveLibraryName or one of its functions is missing.
const ArchiveFunctions* archiveLibrary();
} // namespace ostravel
