# SPDX-License-Identifier: GPL-3.0-or-later
# Programs that load the built plug-ins through the framework's hosting, as a host does (the host
# tests, the instance benchmarks): the framework's VST3 hosting, and its LV2 hosting when asked
# for with LV2, without the browser, network or modal loops none of them uses, told where the
# built bundles are and built after them.
function(ostravel_host_built_plugins target)
    cmake_parse_arguments(PARSE_ARGV 1 HOSTING "LV2" "" "")
    set(definitions JUCE_PLUGINHOST_VST3=1)
    if(HOSTING_LV2)
        list(APPEND definitions JUCE_PLUGINHOST_LV2=1)
    endif()
    list(APPEND definitions
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        OSTRAVEL_VST3_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Ostravel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    set(bundles Ostravel_VST3)
    if(HOSTING_LV2)
        list(APPEND definitions
            OSTRAVEL_LV2_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Ostravel_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
            OSTRAVEL_LV2_URI="${OSTRAVEL_LV2_URI}")
        list(APPEND bundles Ostravel_LV2)
    endif()
    target_compile_definitions(${target} PRIVATE ${definitions})
    add_dependencies(${target} ${bundles})
endfunction()
