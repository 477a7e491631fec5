#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The test thread is the message thread: the parameter tree, timers and plug-in hosting all
// expect one to exist.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
