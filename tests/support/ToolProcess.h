#pragma once

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// Runs a command-line program as its own process, the way a user's shell does, and keeps what
// it wrote to stdout and to stderr apart.
namespace ToolProcess
{
struct Result
{
    int exitCode = -1; // -1 when the program could not be run or did not exit normally
    juce::String out;
    juce::String err;

    // The lines of stderr.
    juce::StringArray errLines() const { return juce::StringArray::fromLines(err.trimEnd()); }
};

inline Result run(const juce::File& program, const juce::StringArray& arguments,
                  const juce::File& workingDirectory)
{
    Result result;
    const auto scratch = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getNonexistentChildFile("ostravel-tool-run", "", false);
    if (!scratch.createDirectory())
        return result;
    const auto outFile = scratch.getChildFile("stdout");
    const auto errFile = scratch.getChildFile("stderr");

    // Everything the child needs is prepared before fork: after it only exec-safe calls run.
    std::vector<std::string> strings{program.getFullPathName().toStdString()};
    for (const auto& argument : arguments)
        strings.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const auto directory = workingDirectory.getFullPathName().toStdString();
    const auto outPath = outFile.getFullPathName().toStdString();
    const auto errPath = errFile.getFullPathName().toStdString();

    const pid_t child = fork();
    if (child == 0)
    {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(directory.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }

    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = outFile.loadFileAsString();
    result.err = errFile.loadFileAsString();
    scratch.deleteRecursively();
    return result;
}
} // namespace ToolProcess
} // namespace ostravel
