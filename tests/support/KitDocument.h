#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/SoundEngine.h"
#include "memory/SampleMemory.h"
#include "persistence/BlockText.h"
#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "processor/Instrument.h"
#include "sequencer/Segment.h"

namespace ostravel
{
// An instrument's saved state as records the test can change (the 32 slots with their exact
// samples, names and zones, the 100 segments), written back as a state document and restored
// the way a host restores a project. This is how the tests give an instrument a kit that no
// import would make (synthetic samples, a zone first fit would not choose, chosen velocities)
// without reaching inside it. Everything else the document holds (parameters, chain, bank,
// selection) goes back as it was saved.
class KitDocument
{
public:
    explicit KitDocument(const Instrument& instrument)
    {
        juce::MemoryBlock block;
        instrument.files().saveState(block);
        saved = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
        if (saved == nullptr)
        {
            ADD_FAILURE() << "the instrument saved no document";
            return;
        }
        for (auto* element : saved->getChildWithTagNameIterator(StateDocument::sampleTag))
        {
            const int slot = element->getIntAttribute("slot", -1);
            if (slot < 0 || slot >= kSlotCount)
                continue;
            auto& target = kit.slots[static_cast<size_t>(slot)];
            std::vector<uint8_t> bytes;
            decodeBlockText(element->getAllSubText(), StateLimits::maxSampleBytes, bytes);
            target.samples = StateSnapshot::samplesOf(bytes);
            target.name = element->getStringAttribute("name");
            target.zone = element->getIntAttribute("zone", -1);
        }
        for (auto* element : saved->getChildWithTagNameIterator(StateDocument::patternTag))
        {
            const int index = element->getIntAttribute("index", -1);
            if (index < 0 || index >= kSegmentCount)
                continue;
            auto& target = segments[static_cast<size_t>(index)];
            std::vector<uint8_t> bytes;
            decodeBlockText(element->getAllSubText(), target.cells.size(), bytes);
            std::copy(bytes.begin(), bytes.end(), target.cells.begin());
            target.bars = element->getIntAttribute("bars", 1);
        }
    }

    // Exactly these samples, name and zone in `slot` (the caller keeps every zone in budget).
    KitDocument& place(int slot, std::vector<int16_t> samples, const juce::String& name, int zone)
    {
        auto& target = kit.slots[static_cast<size_t>(slot)];
        target.samples = std::move(samples);
        target.name = name;
        target.zone = zone;
        return *this;
    }

    // The samples in `slot`, in the zone the memory would choose for them.
    KitDocument& store(int slot, std::vector<int16_t> samples, const juce::String& name = "Test")
    {
        EXPECT_TRUE(storeSample(kit, slot, samples, name)) << "no zone has room for slot " << slot;
        return *this;
    }

    // An empty slot; an empty slot may still carry a name.
    KitDocument& empty(int slot, const juce::String& name = {})
    {
        kit.slots[static_cast<size_t>(slot)] = SampleSlot{};
        kit.slots[static_cast<size_t>(slot)].name = name;
        return *this;
    }

    KitDocument& emptyAll()
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
            empty(slot);
        return *this;
    }

    const SampleSlot& slot(int index) const { return kit.slots[static_cast<size_t>(index)]; }
    Segment& segment(int index) { return segments[static_cast<size_t>(index)]; }

    // The document with the records written in, as a host would hand it back.
    juce::MemoryBlock block() const
    {
        juce::MemoryBlock result;
        if (saved == nullptr)
            return result;
        // Everything but the samples and patterns goes back as the parameter tree it came from;
        // the document writer puts the records in.
        juce::XmlElement rest(*saved);
        rest.deleteAllChildElementsWithTagName(StateDocument::sampleTag);
        rest.deleteAllChildElementsWithTagName(StateDocument::patternTag);
        StateSnapshot snapshot;
        snapshot.parameters = juce::ValueTree::fromXml(rest);
        for (int index = 0; index < kSlotCount; ++index)
        {
            const auto& source = kit.slots[static_cast<size_t>(index)];
            auto& target = snapshot.slots[static_cast<size_t>(index)];
            target.sampleBytes = StateSnapshot::sampleBytesOf(source.samples.data(), source.samples.size());
            target.name = source.name;
            target.zone = source.zone;
        }
        snapshot.segments = segments;
        snapshot.chainText = saved->getStringAttribute("chain");
        snapshot.bank = saved->getIntAttribute("bank");
        snapshot.selected = saved->getIntAttribute("selected");
        juce::AudioProcessor::copyXmlToBinary(*buildStateDocument(snapshot), result);
        return result;
    }

    // Restores the document into `instrument` (which empties its history, as a host's restore
    // does); fails the test when the instrument refuses it.
    void restoreInto(Instrument& instrument) const
    {
        const auto document = block();
        EXPECT_TRUE(instrument.files().restoreState(document.getData(), document.getSize()))
            << "the instrument refused the document";
    }

private:
    std::unique_ptr<juce::XmlElement> saved;
    SoundEngine kit;
    SegmentStore segments{};
};
} // namespace ostravel
