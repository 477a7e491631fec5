#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "memory/MemoryLayout.h"
#include "memory/SampleMemory.h"
#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "persistence/StateReader.h"
#include "processor/Instrument.h"
#include "sequencer/Segment.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
// An instrument's kit and segments as records the test can change (the 32 slots with their
// exact samples, names and zones, the 100 segments), copied from the instrument's parts and put
// back as one restore, the way a host restores a project. This is how the tests give an
// instrument a kit that no import would make (synthetic samples, a zone first fit would not
// choose, chosen velocities) without reaching inside it. Everything else the restore installs
// (parameters, chain, kit name, bank, selection) goes back as it was copied.
class KitDocument
{
public:
    explicit KitDocument(const Instrument& instrument)
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            auto& record = slotRecord(slot);
            record = instrument.kit().copySlot(slot);
            record.samples.shrink_to_fit(); // the copy comes in room for the longest sample
        }
        for (int index = 0; index < kSegmentCount; ++index)
            state.segments[static_cast<size_t>(index)] = instrument.sequences().copySegment(index);
        state.songChain = instrument.sequences().copySongChain();
        state.kitName = instrument.kit().kitName();
        state.bank = instrument.panel().currentBank();
        state.selected = instrument.panel().selectedPad();
        state.parameters = instrument.parameters().copyState();
    }

    // Exactly these samples, name and zone in `slot` (the caller keeps every zone in budget).
    KitDocument& place(int slot, std::vector<int16_t> samples, const juce::String& name, int zone)
    {
        auto& target = slotRecord(slot);
        target.samples = std::move(samples);
        target.name = name;
        target.zone = zone;
        return *this;
    }

    // The samples in `slot`, in the zone the memory would choose for them.
    KitDocument& store(int slot, std::vector<int16_t> samples, const juce::String& name = "Test")
    {
        EXPECT_TRUE(storeSample(state.engine, slot, samples, name)) << "no zone has room for slot " << slot;
        return *this;
    }

    // An empty slot; an empty slot may still carry a name.
    KitDocument& empty(int slot, const juce::String& name = {})
    {
        slotRecord(slot) = SampleSlot{};
        slotRecord(slot).name = name;
        return *this;
    }

    KitDocument& emptyAll()
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
            empty(slot);
        return *this;
    }

    const SampleSlot& slot(int index) const { return state.engine.slots[static_cast<size_t>(index)]; }
    Segment& segment(int index) { return state.segments[static_cast<size_t>(index)]; }

    // The records as the state document a host would hand back, made by the document writer.
    juce::MemoryBlock block() const
    {
        StateSnapshot snapshot;
        snapshot.parameters = state.parameters.createCopy();
        for (int index = 0; index < kSlotCount; ++index)
        {
            const auto& source = slot(index);
            auto& target = snapshot.slots[static_cast<size_t>(index)];
            target.sampleBytes = StateSnapshot::sampleBytesOf(source.samples.data(), source.samples.size());
            target.name = source.name;
            target.zone = source.zone;
        }
        for (int index = 0; index < kSegmentCount; ++index)
            snapshot.segments.set(index, state.segments[static_cast<size_t>(index)]);
        snapshot.chainText = SongChain::format(state.songChain);
        snapshot.kitName = state.kitName;
        snapshot.bank = state.bank;
        snapshot.selected = state.selected;
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(*buildStateDocument(snapshot), result);
        return result;
    }

    // Restores the records into `instrument` as the host's restore does (every voice and the
    // transport stopped, the parameters installed again, the history emptied); fails the test
    // when they break a rule the document reader holds a restored kit to, since the instrument
    // would refuse such a document.
    void restoreInto(Instrument& instrument) const
    {
        for (int index = 0; index < kSlotCount; ++index)
        {
            const auto& record = slot(index);
            EXPECT_TRUE(record.samples.empty() ? record.zone == -1
                                               : record.zone >= 0 && record.zone < kZoneCount)
                << "slot " << index << " is in zone " << record.zone;
            EXPECT_LE(record.name.length(), StateLimits::maxNameLength) << "slot " << index << "'s name";
            EXPECT_TRUE(std::all_of(record.samples.begin(), record.samples.end(),
                                    [](int16_t value)
                                    { return value >= kMinSampleValue && value <= kMaxSampleValue; }))
                << "slot " << index << " holds a value the memory cannot";
        }
        for (int zone = 0; zone < kZoneCount; ++zone)
            EXPECT_LE(zoneUsage(state.engine, zone, -1), kZoneCapacity)
                << "zone " << zone << " is over budget";
        instrument.files().restoreState(std::make_unique<RestoredState>(state));
    }

private:
    SampleSlot& slotRecord(int slot) { return state.engine.slots[static_cast<size_t>(slot)]; }

    RestoredState state;
};
} // namespace ostravel
