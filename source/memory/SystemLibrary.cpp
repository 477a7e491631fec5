/*
 * Opens a library with dlopen and looks up its functions; the null test comes before dlsym because
 * glibc takes a null handle as a search of the whole process.
 */
#include "memory/SystemLibrary.h"

#include <dlfcn.h>

namespace ostravel
{
SystemLibrary::SystemLibrary(const char* soname) noexcept
    : handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
}

void* SystemLibrary::address(const char* name) const noexcept
{
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
} // namespace ostravel
