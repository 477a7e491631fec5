# SPDX-License-Identifier: GPL-3.0-or-later
# What hosts show about the plug-in beyond its name: the maker's homepage, a contact and the
# licence, in both formats. The VST3 factory takes the homepage and the address from
# juce_add_plugin's COMPANY_WEBSITE and COMPANY_EMAIL as they are. The framework's LV2 manifest
# writer puts the same two strings between angle brackets, where the bare address is a relative
# IRI that resolves to dsp.ttl itself, and it writes no licence. A step after the framework's own
# one completes the generated dsp.ttl: the address as a mailto: IRI and a doap:license.

set(OSTRAVEL_LICENSE_SPDX "GPL-3.0-or-later")
set(OSTRAVEL_LICENSE_URI "http://spdx.org/licenses/${OSTRAVEL_LICENSE_SPDX}")

# Runs after the framework's manifest helper, which regenerates dsp.ttl at every link of the
# LV2 target; POST_BUILD steps run in the order they were added.
function(ostravel_complete_lv2_metadata target email)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DTTL=$<TARGET_FILE_DIR:${target}>/dsp.ttl" "-DEMAIL=${email}"
                "-DLICENSE_URI=${OSTRAVEL_LICENSE_URI}"
                -P "${PROJECT_SOURCE_DIR}/cmake/complete-lv2-metadata.cmake"
        VERBATIM)
endfunction()
