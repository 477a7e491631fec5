#include <vector>

#include "engine/PadName.h"
#include "memory/AudioFileExcerpt.h"
#include "memory/MemoryFormat.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/parameters/PlayRegionGestures.h"

namespace ostravel
{
ImportOutcome Kit::importAudioFile(int slot, const juce::File& file)
{
    ImportOutcome outcome;
    outcome.fileName = file.getFileName();

    // Reading, mixing and converting run while the audio thread keeps playing.
    const auto speed = static_cast<double>(parameters.refs().speed->load());
    const auto excerpt = readAudioFileExcerpt(file, speed);
    if (excerpt.outcome == AudioFileExcerpt::Outcome::unreadable)
        return outcome;
    if (excerpt.outcome == AudioFileExcerpt::Outcome::decoderMissing)
    {
        outcome.kind = ImportOutcome::Kind::decoderMissing;
        return outcome;
    }
    if (excerpt.outcome == AudioFileExcerpt::Outcome::empty)
    {
        outcome.kind = ImportOutcome::Kind::empty;
        return outcome;
    }

    const float gain = juce::Decibels::decibelsToGain(parameters.refs().input->load());
    auto converted = convertToMemory(excerpt.mono, excerpt.sampleRate, speed, static_cast<double>(gain));
    const juce::String name = file.getFileNameWithoutExtension();

    const bool placed = edit(
        "import " + padName(juce::jlimit(0, kSlotCount - 1, slot)), EditParts::pad(slot),
        [&] { return kit.store(slot, converted, name); }, [&] { resetPlayRegion(parameters, slot); });
    // `converted` now holds the slot's previous buffer (or the refused sample); it is released
    // on return, after the audio callback may run again.

    outcome.kind = placed ? ImportOutcome::Kind::imported : ImportOutcome::Kind::noRoom;
    outcome.trimmed = excerpt.trimmed();
    return outcome;
}
} // namespace ostravel
