#pragma once

#include <cstddef>
#include <cstdint>

#include <unistd.h>

#include <juce_core/juce_core.h>

namespace ostravel
{
// A folder of its own for one fuzzer process, removed when the process ends normally. The
// readers under test take files, so every input is written to a file in it first.
class FuzzScratch
{
public:
    FuzzScratch()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("ostravel-fuzz-" + juce::String(static_cast<int>(::getpid())),
                                              "", false))
    {
        folder.createDirectory();
    }
    ~FuzzScratch() { folder.deleteRecursively(); }
    FuzzScratch(const FuzzScratch&) = delete;

    // The process's one scratch folder.
    static FuzzScratch& shared()
    {
        static FuzzScratch folder;
        return folder;
    }

    FuzzScratch& operator=(const FuzzScratch&) = delete;

    const juce::File& directory() const { return folder; }

    // Replaces the file `name` with exactly these bytes (an empty input gives an empty file). A
    // file that cannot be written (a full disk) stops the run rather than fuzzing something else.
    juce::File write(const juce::String& name, const uint8_t* data, size_t size) const
    {
        const auto file = folder.getChildFile(name);
        juce::FileOutputStream out(file);
        if (!out.openedOk() || !out.setPosition(0) || out.truncate().failed() || !out.write(data, size))
            __builtin_trap();
        out.flush();
        return file;
    }

private:
    juce::File folder;
};
} // namespace ostravel
