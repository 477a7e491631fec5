#pragma once

#include <ostream>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The whole of ostravel-render behind its command line: reads the arguments, loads the kit and
// the files, renders and writes, and says what happened. Messages for the user go to `out`,
// every failure as one line to `err`.
struct ToolConsole
{
    std::ostream& out;
    std::ostream& err;
    bool showProgress = false; // a progress bar on `err` (when it is a terminal)
};

namespace ToolExit
{
inline constexpr int success = 0;
inline constexpr int failed = 1;       // a file could not be read or written, an import was refused
inline constexpr int badArguments = 2; // the command line is wrong
} // namespace ToolExit

int runRenderTool(const juce::StringArray& arguments, const juce::File& workingDirectory,
                  ToolConsole& console);
} // namespace ostravel
