#pragma once

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "persistence/BlockText.h"
#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "processor/Quarnel.h"
#include "support/MemoryInvariants.h"

namespace ostravel
{
// The sample memory's invariants as a saved state holds them, empty when they hold. The slots
// are read back exactly as the save wrote them, with no check of the reader's own (a restore's
// reader would refuse or cut what breaks the memory's rules, and hide it), into `copy`'s slots.
inline std::string savedKitViolation(const juce::MemoryBlock& saved, SoundEngine& copy)
{
    const auto document =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    if (document == nullptr)
        return "the saved state is no document";
    std::array<bool, kSlotCount> seen{};
    std::vector<uint8_t> bytes;
    for (const auto* element : document->getChildWithTagNameIterator(StateDocument::sampleTag))
    {
        const int slot = element->getIntAttribute("slot", -1);
        if (slot < 0 || slot >= kSlotCount || seen[static_cast<size_t>(slot)])
            return "the saved state holds a sample for slot " + std::to_string(slot);
        seen[static_cast<size_t>(slot)] = true;
        // Decoded up to the largest block, so that a sample longer than a zone is read and found.
        if (!decodeBlockText(element->getAllSubText(), StateLimits::maxBlockBytes, bytes) ||
            bytes.size() % 2 != 0)
            return "slot " + std::to_string(slot) + ": the saved samples do not decode";
        auto& target = copy.slots[static_cast<size_t>(slot)];
        target.samples = StateSnapshot::samplesOf(bytes);
        target.name = element->getStringAttribute("name");
        target.zone = element->getIntAttribute("zone", -1);
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!seen[static_cast<size_t>(slot)])
            return "the saved state holds no sample for slot " + std::to_string(slot);
    return memoryInvariantViolation(copy);
}

// What one thread of the stress program expects: each failure is printed when it happens and
// fails the run at the end.
class StressChecks
{
public:
    void expect(bool condition, const char* message)
    {
        if (!condition)
        {
            std::fprintf(stderr, "FAILED: %s\n", message);
            failure.store(true);
        }
    }

    // The slots are copied by a save and then checked, so that the scan of every sample holds
    // nothing. A save copies them under the instrument's order of kit changes, which every
    // change of a slot holds, and not under the callback lock (the audio thread only reads the
    // slots; the save holds that lock only while it copies the sequences), so that this
    // program's own check barely keeps the audio thread waiting, and it sees the 32 slots at
    // one moment.
    void checkInvariants(Quarnel& processor, const char* when)
    {
        juce::MemoryBlock saved;
        processor.instrument().files().saveState(saved);
        const auto problem = savedKitViolation(saved, copy);
        expect(problem.empty(), (juce::String(when) + ": " + problem).toRawUTF8());
    }

    bool failed() const { return failure.load(); }

private:
    std::atomic<bool> failure{false};
    SoundEngine copy; // only its slots are used
};
} // namespace ostravel
