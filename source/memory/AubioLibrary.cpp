/*
 * Looks up aubio's functions by name in a library opened at run time and offers them as one table
 * of pointers, complete or not at all.
 */
#include "memory/AubioLibrary.h"

#include "memory/SystemLibrary.h"

namespace ostravel
{
namespace
{
// The chain stops at the first name that does not bind and returns false, leaving the later fields
// untouched, so f may be used only after true.
bool bindAubio(const SystemLibrary& library, AubioFunctions& f)
{
    // Each string must match the field beside it, and a function added to AubioFunctions needs its
    // own entry here, or its pointer stays unbound.
    return library.bind(f.new_aubio_onset, "new_aubio_onset") &&
           library.bind(f.del_aubio_onset, "del_aubio_onset") &&
           library.bind(f.aubio_onset_set_threshold, "aubio_onset_set_threshold") &&
           library.bind(f.aubio_onset_set_awhitening, "aubio_onset_set_awhitening") &&
           library.bind(f.aubio_onset_set_minioi_ms, "aubio_onset_set_minioi_ms") &&
           library.bind(f.aubio_onset_set_silence, "aubio_onset_set_silence") &&
           library.bind(f.aubio_onset_do, "aubio_onset_do") &&
           library.bind(f.aubio_onset_get_last, "aubio_onset_get_last") &&
           library.bind(f.aubio_onset_get_descriptor, "aubio_onset_get_descriptor") &&
           library.bind(f.new_aubio_fft, "new_aubio_fft") && library.bind(f.del_aubio_fft, "del_aubio_fft") &&
           library.bind(f.aubio_fft_do, "aubio_fft_do") && library.bind(f.new_fvec, "new_fvec") &&
           library.bind(f.del_fvec, "del_fvec") && library.bind(f.fvec_set_sample, "fvec_set_sample") &&
           library.bind(f.fvec_get_sample, "fvec_get_sample") && library.bind(f.new_cvec, "new_cvec") &&
           library.bind(f.del_cvec, "del_cvec");
}
} // namespace

const AubioFunctions* aubioLibrary()
{
    return boundOnce(kAubioLibraryName, bindAubio);
}
} // namespace ostravel
