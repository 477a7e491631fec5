# SPDX-License-Identifier: GPL-3.0-or-later
# The LV2 library's entry point is the project's own (source/plugin/LV2EntryPoint.cpp): it hands
# unconnected audio inputs silence before the framework's client reads them, and completes the
# description the framework writes. The framework's client is compiled unchanged, with its
# lv2_descriptor under another name; the version script (PluginExports.cmake) keeps that name
# local, so hosts find only ours.
set(OSTRAVEL_FRAMEWORK_LV2_DESCRIPTOR ostravelFrameworkLV2Descriptor)

function(ostravel_wrap_lv2_entry_point target)
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    if(NOT EXISTS "${client}")
        message(FATAL_ERROR "The framework's LV2 client is not at ${client}")
    endif()
    set_property(SOURCE "${client}" TARGET_DIRECTORY ${target} APPEND PROPERTY
        COMPILE_DEFINITIONS "lv2_descriptor=${OSTRAVEL_FRAMEWORK_LV2_DESCRIPTOR}")

    file(GLOB sources CONFIGURE_DEPENDS "${OSTRAVEL_SOURCE_ROOT}/plugin/*.cpp" "${OSTRAVEL_SOURCE_ROOT}/plugin/*.h")
    target_sources(${target} PRIVATE ${sources})
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
        COMPILE_DEFINITIONS "OSTRAVEL_FRAMEWORK_LV2_DESCRIPTOR=${OSTRAVEL_FRAMEWORK_LV2_DESCRIPTOR}")
    ostravel_apply_warning_flags("${sources}")
endfunction()
