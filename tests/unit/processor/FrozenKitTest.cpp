#include <gtest/gtest.h>

#include <cstdlib>

#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

namespace ostravel
{

// A kit file written once by an earlier build, kept unchanged in tests/fixtures together with
// a description of the state it holds and the Mix of two notes played from it. Every later
// build must open it to that state and play it the same way: the other state tests round-trip
// through the code under test, so a change of the format would pass them unnoticed.
//
// To write the fixture anew (only ever on purpose, for a new format with a migration), run the
// unit tests with OSTRAVEL_FREEZE_KIT set to the fixtures folder.
namespace
{
const juce::File fixtures{OSTRAVEL_TEST_FIXTURES};
const auto kitFile = fixtures.getChildFile("frozen-kit.qrnkit");
const auto stateFile = fixtures.getChildFile("frozen-kit-state.txt");
const auto noteFile = fixtures.getChildFile("frozen-kit-notes.f32");

constexpr int kNoteSamples = 24000;

juce::String hexHash(const void* data, size_t size)
{
    // FNV-1a, 64 bit: enough to tell any change of a buffer apart in a readable line.
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return juce::String::toHexString(static_cast<juce::int64>(hash));
}

// Everything the kit sets, one item per line.
juce::String describe(StandaloneInstrument& instrument)
{
    juce::StringArray lines;
    const juce::ScopedLock lock(instrument.lock());
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& s = instrument->kit().copySlot(slot);
        lines.add("slot " + juce::String(slot) + " zone " + juce::String(s.zone) + " length " +
                  juce::String(static_cast<int>(s.samples.size())) + " hash " +
                  hexHash(s.samples.data(), s.samples.size() * sizeof(int16_t)) + " name " + s.name);
    }
    for (int index = 0; index < kSegmentCount; ++index)
    {
        const auto& segment = instrument->sequences().copySegment(index);
        lines.add("segment " + juce::String(index) + " bars " + juce::String(segment.bars) + " hash " +
                  hexHash(segment.cells.data(), segment.cells.size()));
    }
    lines.add("chain " + instrument->sequences().songChainText());
    lines.add("bank " + juce::String(instrument->panel().currentBank()));
    lines.add("selected " + juce::String(instrument->panel().selectedPad()));
    for (const auto& parameter : createParameters())
        lines.add(
            "parameter " + parameter->paramID + " " +
            juce::String(parameter->convertFrom0to1(
                             instrument->parameters().normalisedValue(parameter->paramID).value_or(-1.0f)),
                         6));
    return lines.joinIntoString("\n") + "\n";
}

// Kick (slot 0, output 1, through the dynamic filter) at sample 0 and closed hat (slot 2, moved
// to output 3 and its fixed low-pass, reversed) at sample 6000, at velocity 100.
std::vector<float> playNotes(StandaloneInstrument& instrument)
{
    instrument->audio().prepare(48000.0);
    std::vector<float> mix;
    juce::AudioBuffer<float> buffer(2, 512);
    for (int done = 0; done < kNoteSamples; done += 512)
    {
        juce::MidiBuffer midi;
        if (done == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, juce::uint8{100}), 0);
        if (done <= 6000 && 6000 < done + 512)
            midi.addEvent(juce::MidiMessage::noteOn(1, 38, juce::uint8{100}), 6000 - done);
        buffer.clear();
        instrument.renderBlock(buffer, 0, midi, nullptr);
        for (int i = 0; i < 512 && done + i < kNoteSamples; ++i)
        {
            EXPECT_EQ(buffer.getSample(0, i), buffer.getSample(1, i));
            mix.push_back(buffer.getSample(0, i));
        }
    }
    return mix;
}

// The kit as it was frozen: the demo kit's first three sounds, pad settings, a second segment
// in a chain, a bank and a selection, and global settings away from their defaults.
void buildFrozenKit(Instrument& instrument)
{
    KitDocument kit(instrument);
    for (int slot = 3; slot < 8; ++slot)
        kit.empty(slot, SampleSlot{}.name);
    auto& segment = kit.segment(5);
    segment.bars = 3;
    for (int step = 0; step < 48; step += 5)
        segment.cell(step % 3, step) = static_cast<uint8_t>(40 + step);
    kit.restoreInto(instrument);
    instrument.sequences().parseSongChain("0, 5, 5, 2");
    instrument.panel().selectBank(1);
    instrument.panel().selectPad(9);
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>>{{"master", -3.0f},
                                                                                        {"cutoff", 5000.0f},
                                                                                        {"resonance", 0.5f},
                                                                                        {"fdecay", 0.4f},
                                                                                        {"swing", 4.0f},
                                                                                        {"tempo", 123.4f},
                                                                                        {"p0_tune", -2.5f},
                                                                                        {"p0_decay", 0.4f},
                                                                                        {"p1_loop", 0.3f},
                                                                                        {"p2_out", 3.0f},
                                                                                        {"p2_reverse", 1.0f},
                                                                                        {"p2_level", 0.6f},
                                                                                        {"p9_start", 0.25f},
                                                                                        {"song", 1.0f}})
        instrument.parameters().setWithGesture(id, value);
}
} // namespace

TEST(FrozenKit, OpensToTheStateItWasSavedWithAndPlaysTheSame)
{
    if (const char* folder = std::getenv("OSTRAVEL_FREEZE_KIT"))
    {
        const juce::File target(folder);
        StandaloneInstrument source;
        buildFrozenKit(*source);
        ASSERT_TRUE(source->files().saveKit(target.getChildFile(kitFile.getFileName())).succeeded());
        ASSERT_TRUE(target.getChildFile(stateFile.getFileName())
                        .replaceWithText(describe(source), false, false, "\n"));
        const auto notes = playNotes(source);
        ASSERT_TRUE(target.getChildFile(noteFile.getFileName())
                        .replaceWithData(notes.data(), notes.size() * sizeof(float)));
        GTEST_SKIP() << "fixture written to " << folder;
    }

    StandaloneInstrument instrument;
    ASSERT_TRUE(instrument->files().openKit(kitFile).succeeded());
    EXPECT_EQ(describe(instrument), stateFile.loadFileAsString());

    juce::MemoryBlock expectedBytes;
    ASSERT_TRUE(noteFile.loadFileAsData(expectedBytes));
    ASSERT_EQ(expectedBytes.getSize(), kNoteSamples * sizeof(float));
    const auto* expected = static_cast<const float*>(expectedBytes.getData());
    const auto mix = playNotes(instrument);
    ASSERT_EQ(mix.size(), static_cast<size_t>(kNoteSamples));
    float loudest = 0.0f;
    for (int i = 0; i < kNoteSamples; ++i)
    {
        // The dynamic filter's arithmetic may be reordered within 1e-6; all else is exact.
        ASSERT_NEAR(mix[static_cast<size_t>(i)], expected[i], 1e-6f) << "sample " << i;
        loudest = std::max(loudest, std::abs(expected[i]));
    }
    EXPECT_GT(loudest, 0.1f); // the fixture holds the notes, not silence
}
} // namespace ostravel
