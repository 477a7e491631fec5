#pragma once

#include <optional>

namespace ostravel
{
// A system library opened by its versioned name when a feature first needs it, rather than
// linked: a library with a large tree of its own dependencies (aubio, libsndfile, libarchive)
// would otherwise be loaded, relocated and kept resident by every process that loads the
// instrument, at every plug-in scan and every instance, whether the feature is ever used or not.
// Opened for good: the functions taken from it stay valid for the rest of the process.
class SystemLibrary
{
public:
    explicit SystemLibrary(const char* soname) noexcept;

    bool isOpen() const noexcept { return handle != nullptr; }

    // Points `function` at the library's function `name`; false when the library is not open or
    // has no such function.
    template <typename Function>
    bool bind(Function*& function, const char* name) const noexcept
    {
        function = reinterpret_cast<Function*>(address(name));
        return function != nullptr;
    }

private:
    void* address(const char* name) const noexcept;

    void* handle = nullptr;
};

// A library's table of functions, bound on the first call by `bindAll` from the library `soname`
// (once per process, safely from any thread but the audio thread; later calls only read it);
// nothing when the library or one of the functions is missing.
template <typename Functions>
const Functions* boundOnce(const char* soname, bool (*bindAll)(const SystemLibrary&, Functions&))
{
    static const std::optional<Functions> functions = [&]() -> std::optional<Functions>
    {
        const SystemLibrary library(soname);
        Functions bound{};
        if (!bindAll(library, bound))
            return std::nullopt;
        return bound;
    }();
    return functions.has_value() ? &*functions : nullptr;
}
} // namespace ostravel
