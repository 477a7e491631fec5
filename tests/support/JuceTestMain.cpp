#include <cstdlib>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
// A test binary run by hand, outside the test run that gives each process its own folders,
// still keeps its temporary files and the user settings its editors write (the zoom, the recent
// kits) beside itself in the build tree, never in /tmp or the settings of whoever runs it.
void keepInTheBuildTree(const char* variable, const char* folderName)
{
    if (std::getenv(variable) != nullptr)
        return;
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile(folderName);
    if (folder.createDirectory())
        ::setenv(variable, folder.getFullPathName().toRawUTF8(), 1);
}
} // namespace

// The test thread is the message thread: the parameter tree, timers and plug-in hosting all
// expect one to exist.
int main(int argc, char** argv)
{
    keepInTheBuildTree("TMPDIR", "test-temp");
    keepInTheBuildTree("XDG_CONFIG_HOME", "test-config");
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
