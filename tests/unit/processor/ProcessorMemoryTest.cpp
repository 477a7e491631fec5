#include <gtest/gtest.h>

#include "memory/DemoKit.h"
#include "processor/Quarnel.h"
#include "support/GestureLog.h"
#include "support/ProcessorRig.h"

namespace ostravel
{

namespace
{
std::vector<int16_t> rampFrom(int first, int count)
{
    std::vector<int16_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<int16_t>(first + i));
    return values;
}

class ProcessorMemoryTest : public testing::Test
{
protected:
    ProcessorRig rig;
    Quarnel& processor = rig.processor;
    GestureLog log;

    void SetUp() override
    {
        rig.prepare();
        log.processor = &processor;
        processor.addListener(&log);
    }
    void TearDown() override { processor.removeListener(&log); }

    void fillSlot(int slot, int length)
    {
        KitDocument(processor.instrument())
            .place(slot, rampFrom(0, length), "Ramp", 2)
            .restoreInto(processor.instrument());
    }

    // Pads played as the panel plays them: each starts its voice in the next block.
    void play(std::initializer_list<int> slots)
    {
        for (const int slot : slots)
            processor.instrument().audio().queuePadHit(slot, 1.0f);
        rig.render(1);
        for (const int slot : slots)
            ASSERT_TRUE(processor.instrument().audio().copyVoices()[static_cast<size_t>(slot)].active)
                << slot;
    }

    // Every voice sounds: the demo kit's bank A has a pad on each output.
    void soundEveryVoice() { play({0, 1, 2, 3, 4, 5, 6, 7}); }

    void setTrim(int slot, float start, float end, float loop)
    {
        processor.instrument().parameters().setWithGesture("p" + juce::String(slot) + "_start", start);
        processor.instrument().parameters().setWithGesture("p" + juce::String(slot) + "_end", end);
        processor.instrument().parameters().setWithGesture("p" + juce::String(slot) + "_loop", loop);
        log.events.clear();
        soundEveryVoice();
    }

    std::vector<int16_t> slotSamples(int slot) const
    {
        return processor.instrument().kit().copySlot(slot).samples;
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

        processor.instrument().kit().commitTrim(12);

        EXPECT_EQ(slotSamples(12), c.kept);
        EXPECT_EQ(processor.instrument().kit().copySlot(12).zone, 2);
        EXPECT_EQ(processor.instrument().kit().copySlot(12).name, "Ramp");
        EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p12_start"), 0.0f);
        EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p12_end"), 1.0f);
        EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p12_loop"), 0.3f);
        for (const auto& v : processor.instrument().audio().copyVoices())
            EXPECT_FALSE(v.active);
        // Start and end are each written as a gesture of their own, even when unchanged.
        EXPECT_EQ(log.events, juce::StringArray({"begin p12_start", "value p12_start", "end p12_start",
                                                 "begin p12_end", "value p12_end", "end p12_end"}));
    }
}

TEST_F(ProcessorMemoryTest, CommitTrimOnAnEmptySlotChangesNothing)
{
    setTrim(20, 0.5f, 0.7f, 0.0f);
    processor.instrument().kit().commitTrim(20);
    EXPECT_TRUE(processor.instrument().kit().copySlot(20).isEmpty());
    EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p20_start"), 0.5f);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(processor.instrument().audio().copyVoices()[0].active);

    processor.instrument().kit().commitTrim(-1);
    processor.instrument().kit().commitTrim(32);
}

TEST_F(ProcessorMemoryTest, TrimReturnsMemoryToTheZone)
{
    const int before = processor.instrument().kit().zoneUsage(0);
    setTrim(0, 0.5f, 1.0f, 0.0f);
    processor.instrument().kit().commitTrim(0);
    EXPECT_EQ(processor.instrument().kit().zoneUsage(0), before - 6510);
}

TEST_F(ProcessorMemoryTest, DeleteFreesItsLengthAndSilencesAllPads)
{
    const int before = processor.instrument().kit().zoneUsage(0);
    const int length = static_cast<int>(slotSamples(3).size());
    soundEveryVoice();

    processor.instrument().kit().deleteSample(3);

    EXPECT_EQ(processor.instrument().kit().zoneUsage(0), before - length);
    EXPECT_TRUE(processor.instrument().kit().copySlot(3).isEmpty());
    EXPECT_EQ(processor.instrument().kit().copySlot(3).name, "EMPTY");
    EXPECT_EQ(processor.instrument().kit().copySlot(3).zone, -1);
    for (const auto& v : processor.instrument().audio().copyVoices())
        EXPECT_FALSE(v.active);

    // Deleting an empty slot still silences the voices and changes nothing else.
    play({4});
    processor.instrument().kit().deleteSample(3);
    EXPECT_FALSE(processor.instrument().audio().copyVoices()[4].active);
    EXPECT_TRUE(log.events.isEmpty());
}
} // namespace ostravel
