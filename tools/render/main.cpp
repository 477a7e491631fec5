#include <iostream>

#include <unistd.h>

#include <juce_events/juce_events.h>

#include "RenderTool.h"

using namespace ostravel;

int main(int argc, char* argv[])
{
    // The instrument's parameter tree expects a message manager; this thread is its thread.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    ToolConsole console{std::cout, std::cerr, isatty(STDERR_FILENO) != 0};
    return runRenderTool(arguments, juce::File::getCurrentWorkingDirectory(), console);
}
