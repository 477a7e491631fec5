#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    // A folder of this run's own, made atomically: test binaries running side by side never
    // pick the same one and delete each other's output.
    auto folderTemplate = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("ostravel-tool-run-XXXXXX")
                              .getFullPathName()
                              .toStdString();
    if (mkdtemp(folderTemplate.data()) == nullptr)
        return result;
    const juce::File scratch(folderTemplate);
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

    // A busy machine can refuse a fork for a moment (EAGAIN); that is not the program's failure.
    pid_t child = fork();
    for (int attempt = 0; child < 0 && errno == EAGAIN && attempt < 50; ++attempt)
    {
        usleep(100000);
        child = fork();
    }
    const int forkError = errno;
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
    pid_t waited = -1;
    if (child > 0)
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
    const int waitError = errno;
    if (waited == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = outFile.loadFileAsString();
    result.err = errFile.loadFileAsString();
    // Why there is no exit code, for the failure message of the test that ran it.
    if (child < 0)
        result.err << "could not start the program (fork: " << strerror(forkError) << ")\n";
    else if (waited != child)
        result.err << "lost the program (waitpid: " << strerror(waitError) << ")\n";
    else if (WIFSIGNALED(status))
        result.err << "the program was stopped by signal " << WTERMSIG(status) << "\n";
    scratch.deleteRecursively();
    return result;
}
} // namespace ToolProcess
} // namespace ostravel
