#pragma once

#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"
#include "processor/parameters/ParameterLayout.h"
#include "support/KitDocument.h"

namespace ostravel
{
// Helpers shared by the state and kit-file tests: a kit that differs from the demo kit in
// every saved item, and a view of everything a restore may change.
namespace StateTestKit
{
inline juce::MemoryBlock stateOf(Quarnel& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

// The same block, saved by an instrument constructed on its own.
inline juce::MemoryBlock stateOf(const Instrument& instrument)
{
    juce::MemoryBlock block;
    instrument.files().saveState(block);
    return block;
}

inline juce::MemoryBlock wrap(const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> documentOf(const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
}

inline std::unique_ptr<juce::XmlElement> documentOf(Quarnel& processor)
{
    return documentOf(stateOf(processor));
}

inline std::unique_ptr<juce::XmlElement> documentOf(const Instrument& instrument)
{
    return documentOf(stateOf(instrument));
}

// Whether the processor accepted and installed the document.
inline bool restore(Instrument& instrument, const juce::MemoryBlock& block)
{
    return instrument.files().restoreState(block.getData(), block.getSize());
}

inline bool restore(Quarnel& processor, const juce::MemoryBlock& block)
{
    return restore(processor.instrument(), block);
}

inline std::vector<int16_t> ramp(int length, int seed)
{
    std::vector<int16_t> samples(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>((i * 7 + seed * 131) % 4096 - 2048);
    return samples;
}

// Puts samples into a slot, in the zone given (the caller keeps the zones in budget), through a
// restored document.
// `Host`: the processor or an offline instrument, anything with an `instrument()`.
template <typename Host>
void placeSample(Host& processor, int slot, std::vector<int16_t> samples, const juce::String& name, int zone)
{
    KitDocument(processor.instrument())
        .place(slot, std::move(samples), name, zone)
        .restoreInto(processor.instrument());
}

// Memory filled to a chosen level: `length` copies of `value` in `slot`, charged to `zone`.
struct Filler
{
    int slot;
    int zone;
    int length;
    int16_t value = 100;
};

// Places each filler, named "Filler", over whatever its slot held (the caller keeps the zones
// in budget).
inline KitDocument& placeFillers(KitDocument& kit, std::initializer_list<Filler> fillers)
{
    for (const auto& filler : fillers)
        kit.place(filler.slot, std::vector<int16_t>(static_cast<size_t>(filler.length), filler.value),
                  "Filler", filler.zone);
    return kit;
}

// Moves a parameter away from its default, through the instrument's parameter store:
// switches and choices to the far end of their range, continuous ones to a value that depends on
// the index (or to the far end where that snaps back onto the default). `parameter` describes it.
inline void moveAwayFromDefault(ParameterStore& store, const juce::RangedAudioParameter& parameter, int i)
{
    const auto& id = parameter.paramID;
    const float defaultValue = parameter.getDefaultValue();
    const float farEnd = defaultValue < 0.5f ? 1.0f : 0.0f;
    if (parameter.isDiscrete())
    {
        store.moveToNormalised(id, farEnd);
        return;
    }
    store.moveToNormalised(id, std::fmod(defaultValue + 0.31f + 0.0037f * static_cast<float>(i), 1.0f));
    if (store.normalisedValue(id) == defaultValue)
        store.moveToNormalised(id, farEnd);
}

// Every saved item different from a fresh instance: samples in all zones (some in a zone that
// first fit would not choose), long names, cells and bars, the chain, bank, selection and all
// 271 parameters.
inline void fillDistinctKit(Instrument& instrument)
{
    KitDocument kit(instrument);
    kit.place(0, ramp(30000, 1), "Kick \"A\" & <B> \xc3\xa9", 2);
    kit.place(3, ramp(65100 - 30000, 2), juce::String::repeatedString("n", 128), 2);
    kit.place(9, ramp(1, 3), "one", 0);
    kit.place(17, ramp(65100, 4), "full zone", 3);
    kit.place(31, {-2048, 2047, 0, -1, 1}, "limits", 1);
    kit.empty(5, "EMPTY"); // an empty slot among filled ones
    for (int index = 0; index < kSegmentCount; ++index)
    {
        auto& segment = kit.segment(index);
        segment.bars = index % 4 + 1;
        for (int cell = 0; cell < Segment::cellCount; ++cell)
            segment.cells[static_cast<size_t>(cell)] =
                static_cast<uint8_t>((cell * 13 + index * 7) % 128 * ((cell + index) % 3 == 0));
    }
    kit.restoreInto(instrument);
    instrument.sequences().parseSongChain("7, 3, 3, 99, 0");
    instrument.panel().selectBank(2);
    instrument.panel().selectPad(21);

    const auto parameters = createParameters();
    for (size_t i = 0; i < parameters.size(); ++i)
        moveAwayFromDefault(instrument.parameters(), *parameters[i], static_cast<int>(i));
}

// The same, in the framework's processor (its parameters as the host moves them).
inline void fillDistinctKit(Quarnel& processor)
{
    fillDistinctKit(processor.instrument());
}

// Everything a restore may change, in one comparable record.
struct Observed
{
    juce::MemoryBlock state;
    bool run;
    bool rec;
    int capture;
    int padMode;
    juce::String status;

    bool operator==(const Observed& other) const
    {
        return state == other.state && run == other.run && rec == other.rec && capture == other.capture &&
               padMode == other.padMode && status == other.status;
    }
};

inline Observed observe(const Instrument& instrument)
{
    return {stateOf(instrument),
            instrument.sequences().runRequested(),
            instrument.sequences().stepRecordOn(),
            static_cast<int>(instrument.capture().captureState()),
            static_cast<int>(instrument.panel().padMode()),
            instrument.panel().statusText()};
}

// Switches, capture and pad mode set to values a commit would reset.
inline void setLiveSwitches(Instrument& instrument)
{
    instrument.sequences().setRunRequested(true);
    instrument.sequences().setStepRecord(true);
    instrument.capture().beginCapture(0, false);
    instrument.panel().selectPadMode(2);
}

// Copies of the 32 slots and of the 100 segments, each read through the instrument's snapshots.
inline std::vector<SampleSlot> slotsOf(const Instrument& instrument)
{
    std::vector<SampleSlot> slots;
    for (int slot = 0; slot < kSlotCount; ++slot)
        slots.push_back(instrument.kit().copySlot(slot));
    return slots;
}

inline std::vector<Segment> segmentsOf(const Instrument& instrument)
{
    std::vector<Segment> segments;
    for (int index = 0; index < kSegmentCount; ++index)
        segments.push_back(instrument.sequences().copySegment(index));
    return segments;
}

inline void expectSameSlots(const std::vector<SampleSlot>& actual, const std::vector<SampleSlot>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t slot = 0; slot < expected.size(); ++slot)
    {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(actual[slot].samples, expected[slot].samples);
        EXPECT_EQ(actual[slot].name, expected[slot].name);
        EXPECT_EQ(actual[slot].zone, expected[slot].zone);
    }
}

inline void expectSameSegments(const std::vector<Segment>& actual, const std::vector<Segment>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index)
    {
        EXPECT_EQ(actual[index].bars, expected[index].bars) << "segment " << index;
        EXPECT_TRUE(actual[index].cells == expected[index].cells) << "segment " << index;
    }
}

// Every parameter's normalised value, in the order hosts see them.
inline std::vector<float> parameterValues(const Instrument& instrument)
{
    std::vector<float> values;
    for (const auto& parameter : createParameters())
        values.push_back(instrument.parameters().normalisedValue(parameter->paramID).value_or(-1.0f));
    return values;
}
} // namespace StateTestKit
} // namespace ostravel
