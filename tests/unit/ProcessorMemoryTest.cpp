/*
 * Tests the two commands that shrink sample memory: committing a trim and deleting a sample. Each
 * test prepares slots, settings or voices, runs the command, then looks at what it changed, such
 * as samples, zone usage, voices or parameter events. The fixture attaches a log to the processor
 * as a listener, so a test can tell which gestures a command produced. A trim that acts silences
 * the voices and resets start and end; a delete silences them even when the slot is empty.
 */
#include <gtest/gtest.h>

#include "memory/DemoKit.h"
#include "processor/Quarnel.h"
#include "support/GestureLog.h"
#include "support/InstrumentTestAccess.h"

namespace ostravel
{

namespace
{
class ProcessorMemoryTest : public testing::Test
{
protected:
    Quarnel processor;
    GestureLog log;

    void SetUp() override
    {
        log.processor = &processor;
        processor.addListener(&log);
    }
    // The log is declared after the processor and so destroyed before it; left attached, it would
    // be a dangling listener.
    void TearDown() override { processor.removeListener(&log); }

    // Writes the slot directly, giving each sample its own index as its value, so the kept values
    // reveal which range survived.
    void fillSlot(int slot, int length)
    {
        auto& s = InstrumentTestAccess::engine(processor).slots[static_cast<size_t>(slot)];
        s.samples.resize(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            s.samples[static_cast<size_t>(i)] = static_cast<int16_t>(i);
        s.zone = 2;
        s.name = "Ramp";
    }

    void setTrim(int slot, float start, float end, float loop)
    {
        processor.instrument().setParameterWithGesture("p" + juce::String(slot) + "_start", start);
        processor.instrument().setParameterWithGesture("p" + juce::String(slot) + "_end", end);
        processor.instrument().setParameterWithGesture("p" + juce::String(slot) + "_loop", loop);
        // Cleared after the settings are written, so the log holds just the events of the command
        // under test. The voices are switched on so that silencing them can be seen.
        log.events.clear();
        for (auto& v : InstrumentTestAccess::engine(processor).voices)
            v.active = true;
    }

    std::vector<int16_t> slotSamples(int slot) const { return processor.instrument().copySlot(slot).samples; }
};

std::vector<int16_t> rampFrom(int first, int count)
{
    std::vector<int16_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<int16_t>(first + i));
    return values;
}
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
    // Start and end are scaled by the length and rounded down: 0.25 and 0.75 of 1000 keep samples
    // 250 to 749, and 0.999 of 10 gives sample 9. An end below the start still keeps one sample,
    // so 0.6 and 0.2 of 10 leave sample 6.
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

        processor.instrument().commitTrim(12);

        EXPECT_EQ(slotSamples(12), c.kept);
        EXPECT_EQ(processor.instrument().copySlot(12).zone, 2);
        EXPECT_EQ(processor.instrument().copySlot(12).name, "Ramp");
        EXPECT_FLOAT_EQ(processor.instrument().getParameterValue("p12_start"), 0.0f);
        EXPECT_FLOAT_EQ(processor.instrument().getParameterValue("p12_end"), 1.0f);
        // The loop setting keeps its value, unlike start and end.
        EXPECT_FLOAT_EQ(processor.instrument().getParameterValue("p12_loop"), 0.3f);
        for (const auto& v : processor.instrument().copyVoices())
            EXPECT_FALSE(v.active);
        // Start and end are each written as a gesture of their own, even when unchanged.
        EXPECT_EQ(log.events, juce::StringArray({"begin p12_start", "value p12_start", "end p12_start",
                                                 "begin p12_end", "value p12_end", "end p12_end"}));
    }
}

TEST_F(ProcessorMemoryTest, CommitTrimOnAnEmptySlotChangesNothing)
{
    setTrim(20, 0.5f, 0.7f, 0.0f);
    processor.instrument().commitTrim(20);
    EXPECT_TRUE(processor.instrument().copySlot(20).isEmpty());
    EXPECT_FLOAT_EQ(processor.instrument().getParameterValue("p20_start"), 0.5f);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(processor.instrument().copyVoices()[0].active);

    // Slots run from 0 to 31, and these two calls just outside that range simply have to return.
    processor.instrument().commitTrim(-1);
    processor.instrument().commitTrim(32);
}

TEST_F(ProcessorMemoryTest, TrimReturnsMemoryToTheZone)
{
    const int before = processor.instrument().zoneUsage(0);
    setTrim(0, 0.5f, 1.0f, 0.0f);
    processor.instrument().commitTrim(0);
    // A start at one half drops the first 6510 samples of slot 0, and the zone's usage falls by
    // that number.
    EXPECT_EQ(processor.instrument().zoneUsage(0), before - 6510);
}

TEST_F(ProcessorMemoryTest, DeleteFreesItsLengthAndSilencesAllPads)
{
    const int before = processor.instrument().zoneUsage(0);
    // Read before the delete, which leaves the slot empty.
    const int length = static_cast<int>(slotSamples(3).size());
    for (auto& v : InstrumentTestAccess::engine(processor).voices)
        v.active = true;

    processor.instrument().deleteSample(3);

    EXPECT_EQ(processor.instrument().zoneUsage(0), before - length);
    EXPECT_TRUE(processor.instrument().copySlot(3).isEmpty());
    EXPECT_EQ(processor.instrument().copySlot(3).name, "EMPTY");
    EXPECT_EQ(processor.instrument().copySlot(3).zone, -1);
    for (const auto& v : processor.instrument().copyVoices())
        EXPECT_FALSE(v.active);

    // Deleting an empty slot still silences the voices and changes nothing else.
    InstrumentTestAccess::engine(processor).voices[4].active = true;
    processor.instrument().deleteSample(3);
    EXPECT_FALSE(processor.instrument().copyVoices()[4].active);
    // The log is not cleared in this test, so this covers both deletes: neither touched a
    // parameter.
    EXPECT_TRUE(log.events.isEmpty());
}
} // namespace ostravel
