/*
 * Checks the processor's parameters as a host and a saved kit meet them: order, IDs, names,
 * ranges, defaults, gestures and switch values. Expected values stand in tables, and one running
 * index walks them alongside the processor's own list, so a row's place is as binding as its
 * content. The fixture gives each test a new processor. Values are read by two routes, normalised
 * from 0 to 1 through the framework's parameter objects and in plain units by ID through the
 * instrument. The later tests write through both routes and watch what listeners are told.
 */
#include <gtest/gtest.h>

#include "processor/Quarnel.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/SwitchParameter.h"

namespace ostravel
{

namespace
{
// Minimum, maximum, interval and default are in plain units (decibels, Hz, choice index), not
// normalised. The 15 rows of the table take host indices 0 to 14.
struct GlobalExpectation
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float interval;
    float defaultValue;
};

// Written out independently of the layout code: the ranges and defaults hosts and saved kits see.
const GlobalExpectation globals[] = {
    {"master", "Master", -36.0f, 6.0f, 0.1f, -8.0f},
    {"input", "Input gain", -24.0f, 24.0f, 0.1f, 0.0f},
    {"tempo", "Tempo", 40.0f, 240.0f, 0.1f, 94.0f},
    {"pattern", "Segment", 0.0f, 99.0f, 1.0f, 0.0f},
    {"swing", "Swing", 0.0f, 5.0f, 1.0f, 2.0f},
    {"sync", "Host sync", 0.0f, 1.0f, 1.0f, 0.0f},
    {"song", "Song chain", 0.0f, 1.0f, 1.0f, 0.0f},
    {"dynamics", "Dynamics", 0.0f, 1.0f, 1.0f, 1.0f},
    {"filters", "Output filters", 0.0f, 1.0f, 1.0f, 1.0f},
    {"directRaw", "Direct outputs unfiltered", 0.0f, 1.0f, 1.0f, 0.0f},
    {"allocate", "Paired dynamic allocation", 0.0f, 1.0f, 1.0f, 0.0f},
    {"cutoff", "Dynamic filter initial Hz", 800.0f, 12000.0f, 1.0f, 9000.0f},
    {"resonance", "Dynamic filter resonance", 0.0f, 0.9f, 0.001f, 0.08f},
    {"fdecay", "Dynamic filter decay", 0.02f, 2.0f, 0.001f, 0.22f},
    {"speed", "Capture speed", 0.5f, 2.0f, 0.001f, 1.0f},
};

// One row stands for 32 parameters: the suffix is appended to "p<slot>_" and the name to the pad's
// bank name, so "out" on slot 13 gives "p13_out" and "B6 Output".
struct PadExpectation
{
    const char* suffix;
    const char* name;
    float minimum;
    float maximum;
    float interval;
    float defaultValue; // NaN: slot % 8 + 1
};

const PadExpectation padFloats[] = {
    {"level", "Level", 0.0f, 1.0f, 0.001f, 0.8f},      {"tune", "Tune", -7.0f, 7.0f, 0.01f, 0.0f},
    {"decay", "Decay", 0.005f, 2.5f, 0.001f, 2.5f},    {"out", "Output", 1.0f, 8.0f, 1.0f, NAN},
    {"start", "Start", 0.0f, 0.999f, 0.001f, 0.0f},    {"end", "End", 0.001f, 1.0f, 0.001f, 1.0f},
    {"loop", "Loop length", 0.0f, 1.0f, 0.001f, 0.0f},
};

// Eight pads to a bank, counted from 1: slot 13 gives 13 / 8 = 1, so B, and 13 % 8 + 1 = 6, so
// "B6". The slot must lie in 0 to 31, as there are four bank letters.
juce::String bankPadName(int slot)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>("ABCD"[slot / 8])) +
           juce::String(slot % 8 + 1);
}

class ParameterLayoutTest : public testing::Test
{
protected:
    Quarnel processor;
    // Bound to the processor above, so it has to be declared after it: members are initialised in
    // the order of their declaration.
    const juce::Array<juce::AudioProcessorParameter*>& params = processor.getParameters();

    // The list holds the framework's base type, which offers neither the ID nor the range; the
    // cast gets at both.
    const juce::RangedAudioParameter& ranged(int index) const
    {
        return *dynamic_cast<juce::RangedAudioParameter*>(params[index]);
    }

    void expectParameter(int index, const juce::String& id, const juce::String& name, float minimum,
                         float maximum, float interval, float defaultValue) const
    {
        // One test calls this for hundreds of parameters, so a failure has to say which ID it
        // belongs to.
        SCOPED_TRACE(id.toStdString());
        const auto& p = ranged(index);
        EXPECT_EQ(p.getParameterID(), id);
        // The argument is the longest name accepted, ample for every name here, so nothing is cut
        // short.
        EXPECT_EQ(p.getName(100), name);
        EXPECT_EQ(p.getVersionHint(), 1);
        EXPECT_TRUE(p.isAutomatable());
        EXPECT_FALSE(p.isMetaParameter());
        EXPECT_FLOAT_EQ(p.getNormalisableRange().start, minimum);
        EXPECT_FLOAT_EQ(p.getNormalisableRange().end, maximum);
        EXPECT_FLOAT_EQ(p.getNormalisableRange().interval, interval);
        // A skew of 1 keeps the mapping linear: normalised 0.5 is the middle of the range.
        EXPECT_FLOAT_EQ(p.getNormalisableRange().skew, 1.0f);
        // The framework holds defaults normalised. Tempo's 94 in 40 to 240 is held as 54 / 200 =
        // 0.27 and has to convert back to 94.
        EXPECT_FLOAT_EQ(p.convertFrom0to1(p.getDefaultValue()), defaultValue);
        // Nothing has been changed yet, so the current value read by ID must equal the default.
        EXPECT_FLOAT_EQ(processor.instrument().parameters().value(id), defaultValue);
    }
};
} // namespace

TEST_F(ParameterLayoutTest, HoldsAllParametersInHostOrder)
{
    // 15 globals, 32 x 7 pad floats and 32 reverse switches. It asserts because the loops below
    // index the list up to that count.
    ASSERT_EQ(params.size(), 271);

    int index = 0;
    for (const auto& g : globals)
        expectParameter(index++, g.id, g.name, g.minimum, g.maximum, g.interval, g.defaultValue);

    // The slot is the outer loop, so a pad's seven floats lie side by side: row m of slot s sits
    // at 15 + 7s + m, which puts "p13_out" at 109.
    for (int slot = 0; slot < 32; ++slot)
        for (const auto& m : padFloats)
        {
            const float defaultValue =
                std::isnan(m.defaultValue) ? static_cast<float>(slot % 8 + 1) : m.defaultValue;
            expectParameter(index++, "p" + juce::String(slot) + "_" + m.suffix,
                            bankPadName(slot) + " " + m.name, m.minimum, m.maximum, m.interval, defaultValue);
        }

    // The reverse switches come after all the floats instead of beside their own pad: slot s sits
    // at 239 + s, ending at 270.
    for (int slot = 0; slot < 32; ++slot)
        expectParameter(index++, "p" + juce::String(slot) + "_reverse", bankPadName(slot) + " Reverse", 0.0f,
                        1.0f, 1.0f, 0.0f);

    // Together with the size check, this shows that no parameter was left unchecked.
    EXPECT_EQ(index, 271);
}

TEST_F(ParameterLayoutTest, ParameterKindsAndSpotChecks)
{
    // Index 4 is swing, 5 to 10 run from sync to allocate, 270 is the last reverse switch and 15
    // is "p0_level", the first pad float.
    EXPECT_NE(dynamic_cast<juce::AudioParameterChoice*>(params[4]), nullptr);
    for (int i : {5, 6, 7, 8, 9, 10})
        EXPECT_NE(dynamic_cast<SwitchParameter*>(params[i]), nullptr) << i;
    EXPECT_NE(dynamic_cast<SwitchParameter*>(params[270]), nullptr);
    EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(params[15]), nullptr);

    EXPECT_EQ(ranged(0).getParameterID(), "master");
    EXPECT_EQ(ranged(270).getParameterID(), "p31_reverse");
    EXPECT_EQ(ranged(270).getName(100), "D8 Reverse");
    EXPECT_EQ(processor.parameterState().getParameter("p13_out")->getName(100), "B6 Output");
    // The default output wraps within each bank: slot 13 gives 6, slot 7 gives 8 and slot 8 starts
    // again at 1.
    EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p13_out"), 6.0f);
    EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p7_out"), 8.0f);
    EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p8_out"), 1.0f);
}

TEST_F(ParameterLayoutTest, SwingChoicesDefaultToFiftyEightPercent)
{
    auto* swing = dynamic_cast<juce::AudioParameterChoice*>(processor.parameterState().getParameter("swing"));
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->choices, juce::StringArray({"50%", "54%", "58%", "63%", "67%", "71%"}));
    // A choice parameter's plain value is its index, so the table's default of 2 means the third
    // entry.
    EXPECT_EQ(swing->getIndex(), 2);
    EXPECT_EQ(swing->getCurrentValueAsText(), "58%");
}

namespace
{
// Counts what a host would be told about parameter changes.
struct GestureRecorder : juce::AudioProcessorListener
{
    int gestureBegins = 0;
    int gestureEnds = 0;
    int valueChanges = 0;
    // The counters can't show that the value arrives between begin and end; this list keeps the
    // sequence.
    juce::StringArray order;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override
    {
        ++valueChanges;
        order.add("value");
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override
    {
        ++gestureBegins;
        order.add("begin");
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override
    {
        ++gestureEnds;
        order.add("end");
    }
};
} // namespace

TEST_F(ParameterLayoutTest, SetParameterWithGestureSendsOneSnappedGesture)
{
    GestureRecorder recorder;
    processor.addListener(&recorder);

    // Output has an interval of 1, so 3.3 snaps to 3 and the host is told once, inside one
    // gesture.
    processor.instrument().parameters().setWithGesture("p5_out", 3.3f);
    EXPECT_FLOAT_EQ(processor.instrument().parameters().value("p5_out"), 3.0f);
    EXPECT_EQ(recorder.order, juce::StringArray({"begin", "value", "end"}));

    // With an interval of 0.001, 0.2504 is 250.4 steps and snaps to 250.
    processor.instrument().parameters().setWithGesture("p5_start", 0.2504f);
    EXPECT_NEAR(processor.instrument().parameters().value("p5_start"), 0.250f, 1e-6);

    // The recorder is local to the test while the processor belongs to the fixture and outlives
    // it, so it must be detached here.
    processor.removeListener(&recorder);
}

TEST_F(ParameterLayoutTest, SetParameterWithGestureIgnoresUnknownIds)
{
    GestureRecorder recorder;
    processor.addListener(&recorder);

    juce::Array<float> before;
    for (auto* p : params)
        before.add(p->getValue());

    // Near misses of real IDs: a slot past 31, a capital, an extra letter and a trailing space.
    // Matching has to be exact.
    for (const char* id : {"", "p32_level", "Master", "p0_levels", "pattern "})
        processor.instrument().parameters().setWithGesture(id, 0.5f);

    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ(params[i]->getValue(), before[i]) << i;
    // No count can be negative, so a sum of 0 means each of them is 0.
    EXPECT_EQ(recorder.gestureBegins + recorder.gestureEnds + recorder.valueChanges, 0);
    EXPECT_FLOAT_EQ(processor.instrument().parameters().value("no such id"), 0.0f);

    processor.removeListener(&recorder);
}

// A host may send a switch any value: it holds exactly 0 or 1, reads as the framework's switch
// reads (0.5 and above is on), and comes back unchanged from a state round trip.
TEST_F(ParameterLayoutTest, SwitchesHoldExactlyOffOrOnWhateverAHostSends)
{
    const struct
    {
        float sent;
        float held;
    } cases[] = {{0.0f, 0.0f}, {0.153f, 0.0f}, {0.4999f, 0.0f}, {0.5f, 1.0f}, {0.9f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        // The first global switch (sync) and the last pad's reverse.
        for (int index : {5, 270})
        {
            auto& parameter = *params[index];
            parameter.setValueNotifyingHost(c.sent);
            EXPECT_EQ(parameter.getValue(), c.held) << c.sent;
            EXPECT_EQ(parameter.getText(parameter.getValue(), 10), c.held > 0.5f ? "On" : "Off");
        }
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        // A new processor starts with both switches off, so the rows held at 1 show that the value
        // came from the state.
        Quarnel restored;
        ASSERT_TRUE(restored.instrument().files().restoreState(state.getData(), state.getSize()));
        EXPECT_EQ(restored.getParameters()[5]->getValue(), c.held) << c.sent;
        EXPECT_EQ(restored.getParameters()[270]->getValue(), c.held) << c.sent;
    }
    // Text is read regardless of case.
    EXPECT_EQ(params[5]->getValueForText("On"), 1.0f);
    EXPECT_EQ(params[5]->getValueForText("off"), 0.0f);
    EXPECT_EQ(params[5]->getDefaultValue(), 0.0f);
    EXPECT_EQ(params[7]->getDefaultValue(), 1.0f);
}
} // namespace ostravel
