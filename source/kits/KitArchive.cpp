/*
 * Reads tar archives in forward passes through libarchive, each with a handle of its own.
 * KitArchive::open checks the headers, records the plain files and keeps the shallowest
 * drumkit.xml; readEntries later starts again from the top and loads only the files asked for.
 * open has to come first, because it checks that the library is there before anything calls into
 * it. Both passes share the path check and the bounded data reader, and both leave the reason for
 * a failure in `state`.
 */
#include "kits/KitArchive.h"

#include "kits/ArchiveLibrary.h"

namespace ostravel
{
namespace
{
// libarchive's functions, there once KitArchive::open has found the library.
const ArchiveFunctions& libarchive()
{
    return *archiveLibrary();
}

struct ArchiveCloser
{
    void operator()(archive* handle) const noexcept { libarchive().archive_read_free(handle); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveCloser>;

ArchiveHandle openForReading(const juce::File& file)
{
    ArchiveHandle handle(libarchive().archive_read_new());
    if (handle == nullptr)
        return nullptr;
    // A .h2drumkit is a gzip-compressed tar (an uncompressed one is read too). No other filter:
    // libarchive runs outside programs for some, and a kit has no use for them.
    libarchive().archive_read_support_filter_gzip(handle.get());
    libarchive().archive_read_support_format_tar(handle.get());
    constexpr size_t blockBytes = 1 << 16;
    if (libarchive().archive_read_open_filename(handle.get(), file.getFullPathName().toRawUTF8(),
                                                blockBytes) != ARCHIVE_OK)
        return nullptr;
    return handle;
}

// An entry's path within the archive, without a leading "./"; nothing when it is absolute or
// has a ".." (or an empty name) in it.
std::optional<juce::String> safeEntryPath(archive_entry* entry)
{
    const char* raw = libarchive().archive_entry_pathname(entry);
    if (raw == nullptr)
        return std::nullopt;
    auto path = juce::String::fromUTF8(raw);
    while (path.startsWith("./"))
        path = path.substring(2);
    // A backslash is refused because the split below knows only "/", so "..\x" would pass as a
    // single part.
    if (path.isEmpty() || path.startsWithChar('/') || path.containsChar('\\'))
        return std::nullopt;
    // Whole parts are compared: "kit/../a.wav" is refused, "kit/a..b.wav" is not.
    for (const auto& part : juce::StringArray::fromTokens(path, "/", ""))
        if (part == "..")
            return std::nullopt;
    return path;
}

enum class DataRead
{
    whole,
    tooLarge,
    failed
};

// Reads the current entry's data, at most `limit` bytes, whatever its header declared. The
// buffer grows by doubling, from the declared size at most, so a large entry is copied a few
// times rather than once per block.
DataRead readData(archive* handle, int64_t limit, juce::MemoryBlock& data)
{
    constexpr int64_t blockBytes = 1 << 16;
    size_t used = 0;
    data.setSize(static_cast<size_t>(blockBytes));
    for (;;)
    {
        // Keeps room for a full block before each read: 64 KiB filled completely grow to 128 KiB,
        // then to 256 KiB. MemoryBlock::setSize keeps the bytes already read.
        if (data.getSize() - used < static_cast<size_t>(blockBytes))
            data.setSize(data.getSize() * 2);
        const auto got = libarchive().archive_read_data(handle, static_cast<char*>(data.getData()) + used,
                                                        static_cast<size_t>(blockBytes));
        if (got == 0)
        {
            data.setSize(used);
            return DataRead::whole;
        }
        if (got < 0)
            return DataRead::failed;
        used += static_cast<size_t>(got);
        // Tested on the bytes really read, so a false size in the header does not matter. Data of
        // exactly `limit` bytes passes; up to one block beyond it is held before the refusal.
        if (static_cast<int64_t>(used) > limit)
            return DataRead::tooLarge;
    }
}

// Counts the folders above an entry: 0 for "drumkit.xml", 1 for "Kit/drumkit.xml".
int depthOf(const juce::String& path)
{
    return path.retainCharacters("/").length();
}
} // namespace

KitArchive KitArchive::open(const juce::File& archiveFile)
{
    KitArchive kit(archiveFile);
    if (archiveLibrary() == nullptr)
    {
        kit.state = Outcome::readerMissing;
        return kit;
    }
    const auto handle = openForReading(archiveFile);
    // `state` starts as unreadable, so returning the kit untouched reports just that; the same
    // goes for a listing that breaks off below.
    if (handle == nullptr)
        return kit;

    juce::String xmlEntry;
    archive_entry* entry = nullptr;
    int count = 0;
    int result = ARCHIVE_OK;
    while ((result = libarchive().archive_read_next_header(handle.get(), &entry)) == ARCHIVE_OK)
    {
        const auto path = safeEntryPath(entry);
        const auto type = libarchive().archive_entry_filetype(entry);
        // A hard link in a tar can carry the type of a regular file, so the type alone would let
        // it through.
        const bool plain =
            libarchive().archive_entry_hardlink(entry) == nullptr && (type == AE_IFREG || type == AE_IFDIR);
        if (!path.has_value() || !plain)
        {
            kit.state = Outcome::unsafeEntry;
            kit.offending = juce::String::fromUTF8(libarchive().archive_entry_pathname(entry) != nullptr
                                                       ? libarchive().archive_entry_pathname(entry)
                                                       : "");
            return kit;
        }
        if (++count > kMostEntries)
        {
            kit.state = Outcome::entryTooLarge;
            kit.offending = *path;
            return kit;
        }
        if (type != AE_IFREG)
            continue;
        kit.entries[*path] = libarchive().archive_entry_size(entry);

        const bool isXml = path->fromLastOccurrenceOf("/", false, false) == "drumkit.xml";
        // Strictly shallower, so of two at the same depth the first one wins. The data has to be
        // read now, since the next header moves the stream past it.
        if (isXml && (xmlEntry.isEmpty() || depthOf(*path) < depthOf(xmlEntry)))
        {
            juce::MemoryBlock data;
            const auto how = readData(handle.get(), kLargestXmlBytes, data);
            if (how != DataRead::whole)
            {
                kit.state = how == DataRead::tooLarge ? Outcome::entryTooLarge : Outcome::unreadable;
                kit.offending = *path;
                return kit;
            }
            xmlEntry = *path;
            kit.xml = data.toString();
        }
    }
    if (result != ARCHIVE_EOF)
        return kit; // unreadable, or damaged part-way
    if (xmlEntry.isEmpty())
    {
        kit.state = Outcome::withoutKit;
        return kit;
    }
    kit.folder = xmlEntry.upToLastOccurrenceOf("/", true, false);
    kit.state = Outcome::read;
    return kit;
}

bool KitArchive::readEntries(const juce::StringArray& wanted,
                             std::map<juce::String, std::shared_ptr<const juce::MemoryBlock>>& read)
{
    const auto handle = openForReading(file);
    if (handle == nullptr)
    {
        state = Outcome::unreadable;
        return false;
    }
    int64_t total = 0;
    archive_entry* entry = nullptr;
    int result = ARCHIVE_OK;
    while ((result = libarchive().archive_read_next_header(handle.get(), &entry)) == ARCHIVE_OK)
    {
        const auto path = safeEntryPath(entry);
        // Of several entries with one path the first is loaded; one already in `read` is skipped
        // too.
        if (!path.has_value() || libarchive().archive_entry_filetype(entry) != AE_IFREG ||
            !wanted.contains(*path) || read.count(*path) > 0)
            continue;
        auto data = std::make_shared<juce::MemoryBlock>();
        // What is left of the total caps each entry too: after 500 MiB the next may have 12 MiB
        // instead of 64, and is reported as too large beyond that.
        const auto how =
            readData(handle.get(), std::min(kLargestEntryBytes, kLargestTotalBytes - total), *data);
        if (how != DataRead::whole)
        {
            state = how == DataRead::tooLarge ? Outcome::entryTooLarge : Outcome::unreadable;
            offending = *path;
            return false;
        }
        total += static_cast<int64_t>(data->getSize());
        read[*path] = std::move(data);
    }
    // The pass runs to the end even when all wanted files are in, so damage further on still fails
    // it. `read` then keeps what was loaded before.
    if (result != ARCHIVE_EOF)
    {
        state = Outcome::unreadable;
        return false;
    }
    return true;
}
} // namespace ostravel
