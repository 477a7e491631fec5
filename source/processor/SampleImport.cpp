#include <vector>

#include "memory/AudioFileExcerpt.h"
#include "memory/MemoryFormat.h"
#include "processor/Quarnel.h"

namespace ostravel
{
juce::String Quarnel::importAudioFile(int slot, const juce::File& file)
{
    // Reading, mixing and converting run while the audio thread keeps playing.
    const auto speed = static_cast<double>(parameterRefs().speed->load());
    const auto excerpt = readAudioFileExcerpt(file, speed);
    if (excerpt.outcome == AudioFileExcerpt::Outcome::unreadable)
        return "Cannot read this audio file. Use WAV, AIFF or FLAC.";
    if (excerpt.outcome == AudioFileExcerpt::Outcome::empty)
        return "Audio file is empty.";

    const float gain = juce::Decibels::decibelsToGain(parameterRefs().input->load());
    auto converted = convertToMemory(excerpt.mono, excerpt.sampleRate, speed, static_cast<double>(gain));
    const juce::String name = file.getFileNameWithoutExtension();

    const bool placed = recordPadEdit(slot, "import",
                                      [&] {
                                          return changeKit([&] { return kit.store(slot, converted, name); },
                                                           [&] { resetPlayRegion(slot); });
                                      });
    // `converted` now holds the slot's previous buffer (or the refused sample); it is released
    // on return, after the audio callback may run again.

    if (!placed)
        return "No single 2.5s zone has enough free memory. Trim or delete another sample.";
    return "Imported " + file.getFileName() + (excerpt.trimmed() ? " (trimmed to 2.5s capture limit)." : ".");
}
} // namespace ostravel
