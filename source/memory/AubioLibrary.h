#pragma once

#include <aubio/aubio.h>

namespace ostravel
{
// The versioned name the onset detector's library is opened by (Debian's libaubio5), set by the
// build beside the package's dependency on it.
inline constexpr const char* kAubioLibraryName = OSTRAVEL_AUBIO_SONAME;

// The functions of aubio the onset detection calls, named as the library names them.
struct AubioFunctions
{
    decltype(&::new_aubio_onset) new_aubio_onset;
    decltype(&::del_aubio_onset) del_aubio_onset;
    decltype(&::aubio_onset_set_threshold) aubio_onset_set_threshold;
    decltype(&::aubio_onset_set_awhitening) aubio_onset_set_awhitening;
    decltype(&::aubio_onset_set_minioi_ms) aubio_onset_set_minioi_ms;
    decltype(&::aubio_onset_set_silence) aubio_onset_set_silence;
    decltype(&::aubio_onset_do) aubio_onset_do;
    decltype(&::aubio_onset_get_last) aubio_onset_get_last;
    decltype(&::aubio_onset_get_descriptor) aubio_onset_get_descriptor;
    decltype(&::new_aubio_fft) new_aubio_fft;
    decltype(&::del_aubio_fft) del_aubio_fft;
    decltype(&::aubio_fft_do) aubio_fft_do;
    decltype(&::new_fvec) new_fvec;
    decltype(&::del_fvec) del_fvec;
    decltype(&::fvec_set_sample) fvec_set_sample;
    decltype(&::fvec_get_sample) fvec_get_sample;
    decltype(&::new_cvec) new_cvec;
    decltype(&::del_cvec) del_cvec;
};

// aubio, opened on the first call (from any thread but the audio thread; later calls only read);
// nothing when kAubioLibraryName or one of its functions is missing.
const AubioFunctions* aubioLibrary();
} // namespace ostravel
