#pragma once

#include <map>
#include <memory>

#include <juce_core/juce_core.h>

namespace ostravel
{
// A .h2drumkit archive (a gzip-compressed tar), read with libarchive straight into memory:
// nothing is ever extracted to disk. Every entry must be a plain file or folder with a relative
// path that stays inside the archive; one that is not (an absolute path, a "..", a link or a
// device) refuses the whole archive, and so does an entry larger than a kit's file can be.
// libarchive is opened on the first archive read.
class KitArchive
{
public:
    enum class Outcome
    {
        read,
        unreadable,    // not an archive libarchive can read, or damaged part-way
        withoutKit,    // no drumkit.xml in it
        unsafeEntry,   // `offendingEntry` leads out of the archive or is no plain file
        entryTooLarge, // `offendingEntry` is beyond the size limits
        readerMissing  // libarchive cannot be opened
    };

    // Lists the archive and reads its drumkit.xml (the one nearest the top).
    static KitArchive open(const juce::File& archive);

    Outcome outcome() const noexcept { return state; }
    const juce::String& offendingEntry() const noexcept { return offending; }
    const juce::String& drumkitXml() const noexcept { return xml; }
    // The folder within the archive that holds drumkit.xml ("" at the top, else ending in "/").
    const juce::String& kitFolder() const noexcept { return folder; }
    bool contains(const juce::String& entry) const { return entries.count(entry) > 0; }

    // Reads the named entries (full paths within the archive) into memory, in one pass over the
    // archive; entries it does not hold are left out of the result. False (and the outcome set)
    // when the archive fails part-way or an entry is too large.
    bool readEntries(const juce::StringArray& wanted,
                     std::map<juce::String, std::shared_ptr<const juce::MemoryBlock>>& read);

    // The largest drumkit.xml and the largest sample file read, and all files read together.
    static constexpr int64_t kLargestXmlBytes = 16 << 20;
    static constexpr int64_t kLargestEntryBytes = 64 << 20;
    static constexpr int64_t kLargestTotalBytes = 512 << 20;
    // An archive listing more entries than this is no kit.
    static constexpr int kMostEntries = 100000;

private:
    explicit KitArchive(const juce::File& archiveFile)
        : file(archiveFile)
    {
    }

    juce::File file;
    Outcome state = Outcome::unreadable;
    juce::String offending;
    juce::String xml;
    juce::String folder;
    std::map<juce::String, int64_t> entries; // plain files and their declared sizes
};
} // namespace ostravel
