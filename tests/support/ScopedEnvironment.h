#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace ostravel
{
// One environment variable set for as long as this lives, then given back exactly as it was
// (set to its old value, or unset if it was unset). The test run gives every process its own
// settings and temporary folders through the environment, so a test that points one elsewhere
// must hand the run's back, or every later test in the process writes to the user's own.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* variableName, const std::string& value)
        : name(variableName)
    {
        if (const char* old = std::getenv(name))
            previous = std::string(old);
        ::setenv(name, value.c_str(), 1);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};
} // namespace ostravel
