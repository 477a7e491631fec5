#pragma once

#include <sndfile.h>

namespace ostravel
{
// The versioned name the import's fallback decoder is opened by (Debian's libsndfile1), set by
// the build beside the package's dependency on it.
inline constexpr const char* kSndfileLibraryName = OSTRAVEL_SNDFILE_SONAME;

// The functions of libsndfile the import calls, named as the library names them.
struct SndfileFunctions
{
    decltype(&::sf_open_virtual) sf_open_virtual;
    decltype(&::sf_close) sf_close;
    decltype(&::sf_seek) sf_seek;
    decltype(&::sf_readf_float) sf_readf_float;
};

// libsndfile, opened on the first call (from any thread but the audio thread; later calls only
// read); nothing when kSndfileLibraryName or one of its functions is missing.
const SndfileFunctions* sndfileLibrary();
} // namespace ostravel
