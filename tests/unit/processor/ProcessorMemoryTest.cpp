/*
 * Tests trimming and deleting samples: which samples remain, how much a memory zone gets back,
 * which voices stop and which gestures a host sees. A templated fixture prepares a rig, fills
 * slots with recognisable ramps and starts voices, so that a command has something to silence. It
 * runs on the instrument alone or, where gestures matter, inside the framework's processor with a
 * log attached. The log is emptied once the trim is set up, so it then holds just what the command
 * under test sent.
 */
#include <gtest/gtest.h>

#include "memory/DemoKit.h"
#include "support/GestureLog.h"
#include "support/InstrumentRig.h"
#include "support/ProcessorRig.h"

namespace ostravel
{

namespace
{
// Neighbouring samples differ by 1, so the kept values show where they were cut from:
// rampFrom(250, 500) holds 250 to 749.
std::vector<int16_t> rampFrom(int first, int count)
{
    std::vector<int16_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<int16_t>(first + i));
    return values;
}

template <typename Rig>
class MemoryFixture : public testing::Test
{
protected:
    Rig rig;
    Instrument& instrument = rig.instrument();

    void SetUp() override { rig.prepare(); }

    void fillSlot(int slot, int length)
    {
        // The document starts from the instrument's present kit, so placing one slot leaves the
        // others as they were. The 2 is the zone, read back after a trim.
        KitDocument(instrument).place(slot, rampFrom(0, length), "Ramp", 2).restoreInto(instrument);
    }

    // Pads played as the panel plays them: each starts its voice in the next block.
    void play(std::initializer_list<int> slots)
    {
        // All hits are queued before the single render, so the voices start in the same block.
        for (const int slot : slots)
            instrument.audio().queuePadHit(slot, 1.0f);
        rig.render(1);
        // Voices are looked up by slot number, which works for slots 0 to 7, where pad and voice
        // share an index.
        for (const int slot : slots)
            ASSERT_TRUE(instrument.audio().copyVoices()[static_cast<size_t>(slot)].active) << slot;
    }

    // Every voice sounds: the demo kit's bank A has a pad on each output.
    void soundEveryVoice() { play({0, 1, 2, 3, 4, 5, 6, 7}); }

    void setTrim(int slot, float start, float end, float loop)
    {
        instrument.parameters().setWithGesture("p" + juce::String(slot) + "_start", start);
        instrument.parameters().setWithGesture("p" + juce::String(slot) + "_end", end);
        instrument.parameters().setWithGesture("p" + juce::String(slot) + "_loop", loop);
        soundEveryVoice();
    }

    std::vector<int16_t> slotSamples(int slot) const { return instrument.kit().copySlot(slot).samples; }
};

// The memory commands on the instrument alone.
using InstrumentMemoryTest = MemoryFixture<InstrumentRig>;

// The same in the framework's processor, for the parameter gestures a host sees.
class ProcessorMemoryTest : public MemoryFixture<ProcessorRig>
{
protected:
    // The rig lives in the base class, so it is built before the log and destroyed after it.
    GestureLog log{rig.processor};

    // Hides the base version, which is not virtual, and clears the log so that the setup's own
    // gestures aren't counted.
    void setTrim(int slot, float start, float end, float loop)
    {
        MemoryFixture::setTrim(slot, start, end, loop);
        log.events.clear();
    }
};
} // namespace

TEST_F(ProcessorMemoryTest, CommitTrimKeepsWhatThePadPlays)
{
    struct Case
    {
        const char* what;
        int length;
        float start;
        float end;
        std::vector<int16_t> kept;
    };
    // The end is exclusive: 0.25 to 0.75 of 1000 keeps 250 to 749. At least one sample survives: a
    // start of 0.999 in 10 lands on index 9, and an end below the start keeps just the sample at
    // index 6.
    const Case cases[] = {
        {"whole sample", 100, 0.0f, 1.0f, rampFrom(0, 100)},
        {"middle half", 1000, 0.25f, 0.75f, rampFrom(250, 500)},
        {"last sample", 10, 0.999f, 1.0f, rampFrom(9, 1)},
        {"end below start", 10, 0.6f, 0.2f, rampFrom(6, 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fillSlot(12, c.length);
        setTrim(12, c.start, c.end, 0.3f);

        instrument.kit().commitTrim(12);

        EXPECT_EQ(slotSamples(12), c.kept);
        EXPECT_EQ(instrument.kit().copySlot(12).zone, 2);
        EXPECT_EQ(instrument.kit().copySlot(12).name, "Ramp");
        EXPECT_FLOAT_EQ(instrument.parameters().value("p12_start"), 0.0f);
        EXPECT_FLOAT_EQ(instrument.parameters().value("p12_end"), 1.0f);
        // Start and end are reset because the kept part is now the whole sample; the loop setting
        // stays.
        EXPECT_FLOAT_EQ(instrument.parameters().value("p12_loop"), 0.3f);
        // Pads 0 to 7 were sounding, not slot 12, so a trim stops every voice and not just those
        // of its own slot.
        for (const auto& v : instrument.audio().copyVoices())
            EXPECT_FALSE(v.active);
        // Start and end are each written as a gesture of their own, even when unchanged.
        EXPECT_EQ(log.events, juce::StringArray({"begin p12_start", "value p12_start", "end p12_start",
                                                 "begin p12_end", "value p12_end", "end p12_end"}));
    }
}

TEST_F(ProcessorMemoryTest, CommitTrimOnAnEmptySlotChangesNothing)
{
    setTrim(20, 0.5f, 0.7f, 0.0f);
    instrument.kit().commitTrim(20);
    EXPECT_TRUE(instrument.kit().copySlot(20).isEmpty());
    EXPECT_FLOAT_EQ(instrument.parameters().value("p20_start"), 0.5f);
    EXPECT_TRUE(log.events.isEmpty());
    // Unlike a delete, a trim with nothing to cut leaves the voices playing.
    EXPECT_TRUE(instrument.audio().copyVoices()[0].active);

    // Just outside the slots 0 to 31 on either side; the calls only have to return.
    instrument.kit().commitTrim(-1);
    instrument.kit().commitTrim(32);
}

TEST_F(InstrumentMemoryTest, TrimReturnsMemoryToTheZone)
{
    const int before = instrument.kit().zoneUsage(0);
    // Keeping 0.5 to 1.0 drops the first half, and the zone's usage falls by that part alone.
    setTrim(0, 0.5f, 1.0f, 0.0f);
    instrument.kit().commitTrim(0);
    EXPECT_EQ(instrument.kit().zoneUsage(0), before - 6510);
}

TEST_F(ProcessorMemoryTest, DeleteFreesItsLengthAndSilencesAllPads)
{
    const int before = instrument.kit().zoneUsage(0);
    // Read before the delete, since the slot is empty afterwards.
    const int length = static_cast<int>(slotSamples(3).size());
    soundEveryVoice();

    instrument.kit().deleteSample(3);

    EXPECT_EQ(instrument.kit().zoneUsage(0), before - length);
    EXPECT_TRUE(instrument.kit().copySlot(3).isEmpty());
    EXPECT_EQ(instrument.kit().copySlot(3).name, "EMPTY");
    EXPECT_EQ(instrument.kit().copySlot(3).zone, -1);
    for (const auto& v : instrument.audio().copyVoices())
        EXPECT_FALSE(v.active);

    // Deleting an empty slot still silences the voices and changes nothing else.
    play({4});
    // Pad 4 was played because slot 3 is now empty and could not start a voice.
    instrument.kit().deleteSample(3);
    EXPECT_FALSE(instrument.audio().copyVoices()[4].active);
    // Covers both deletes: neither touches a parameter.
    EXPECT_TRUE(log.events.isEmpty());
}
} // namespace ostravel
