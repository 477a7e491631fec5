/*
 * Fills the table of libsndfile functions and hands it out; one name that cannot be found
 * withholds the whole table, so callers need only test for null.
 */
#include "memory/SndfileLibrary.h"

#include "memory/SystemLibrary.h"

namespace ostravel
{
namespace
{
bool bindSndfile(const SystemLibrary& library, SndfileFunctions& f)
{
    return library.bind(f.sf_open_virtual, "sf_open_virtual") && library.bind(f.sf_close, "sf_close") &&
           library.bind(f.sf_seek, "sf_seek") && library.bind(f.sf_readf_float, "sf_readf_float");
}
} // namespace

const SndfileFunctions* sndfileLibrary()
{
    return boundOnce(kSndfileLibraryName, bindSndfile);
}
} // namespace ostravel
