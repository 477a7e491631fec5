# SPDX-License-Identifier: GPL-3.0-or-later
# The project's own sources, the core's (every layer of source/ but the editor) and the editor's,
# and the JUCE modules they are built with. Included by the main build and by the sanitizer builds (the fuzz target), so that every
# build compiles exactly the same files. Globbed: adding a file to a layer needs no edit here;
# CONFIGURE_DEPENDS re-runs the glob at build time.
set(OSTRAVEL_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../source")
get_filename_component(OSTRAVEL_SOURCE_ROOT "${OSTRAVEL_SOURCE_ROOT}" ABSOLUTE)
set(OSTRAVEL_CMAKE_ROOT "${CMAKE_CURRENT_LIST_DIR}")

# Lowest layer first; each layer may include only the layers before it (see docs/architecture.md).
# The editor, the top layer, is a library of its own: the renderer and the benchmarks of the sound
# link the core without it.
set(OSTRAVEL_CORE_LAYERS engine memory sequencer persistence kits processor)

# The sources of the layers named after `out`, into `out`.
function(ostravel_layer_sources out)
    set(sources)
    foreach(layer IN LISTS ARGN)
        # A layer's own folders (processor/history, ...) belong to it.
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${OSTRAVEL_SOURCE_ROOT}/${layer}/*.cpp"
                                                  "${OSTRAVEL_SOURCE_ROOT}/${layer}/*.h")
        list(APPEND sources ${found})
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Takes the files the list `part` names out of the list `whole`, each of which must exist.
function(ostravel_set_apart whole part)
    foreach(source IN LISTS ${part})
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "${source} is gone: update ${part} in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
        endif()
    endforeach()
    set(rest ${${whole}})
    list(REMOVE_ITEM rest ${${part}})
    set(${whole} ${rest} PARENT_SCOPE)
endfunction()

ostravel_layer_sources(OSTRAVEL_CORE_SOURCES ${OSTRAVEL_CORE_LAYERS})

# The capture recorder and the 12-bit conversion it stores through. The host tests check a hosted
# capture against exactly this code, but cannot link the core (they build the framework again
# with hosting switched on), so these two form a library of their own that both link: compiled
# once, with the core's settings. They use no more of the framework than juce_core's headers.
set(OSTRAVEL_CAPTURE_SOURCES
    "${OSTRAVEL_SOURCE_ROOT}/memory/CaptureRecorder.cpp"
    "${OSTRAVEL_SOURCE_ROOT}/memory/MemoryFormat.cpp")
ostravel_set_apart(OSTRAVEL_CORE_SOURCES OSTRAVEL_CAPTURE_SOURCES)

# The editor's sources, and its factory (createQuarnelEditor, processor/EditorFactory.h). The core
# holds a factory that makes no window (processor/HeadlessEditorFactory.cpp), alone in its archive
# member, so that a program without the editor links that one. The editor's factory is not
# archived: it goes into every program that links the editor as an object of its own, so its
# definition is there before the core's archive is searched, and the headless member, needed for
# nothing else, is never taken.
ostravel_layer_sources(OSTRAVEL_EDITOR_SOURCES editor)
set(OSTRAVEL_EDITOR_FACTORY_SOURCES "${OSTRAVEL_SOURCE_ROOT}/editor/EditorFactory.cpp")
ostravel_set_apart(OSTRAVEL_EDITOR_SOURCES OSTRAVEL_EDITOR_FACTORY_SOURCES)

# The framework modules the core uses, and the settings it compiles them with.
set(OSTRAVEL_JUCE_MODULES juce::juce_audio_utils juce::juce_audio_formats juce::juce_audio_processors)
set(OSTRAVEL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# JUCE's module sources are compiled inside the same targets as our code; the project's
# warning flags go onto our own files only, so the build stays readable.
function(ostravel_apply_warning_flags files)
    get_target_property(flags juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
    list(APPEND flags -Wextra-semi -Wnon-virtual-dtor)
    foreach(file IN LISTS files)
        if(file MATCHES "\\.cpp$")
            set_property(SOURCE "${file}" APPEND PROPERTY COMPILE_OPTIONS ${flags})
        endif()
    endforeach()
endfunction()

# Nothing of the core is exported from the plug-in binaries: they export their entry points only,
# so two plug-ins built on different framework versions never bind each other's symbols in one
# host process. A static library linked into executables loses nothing by it.
function(ostravel_hide_symbols)
    set_target_properties(${ARGN} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Our code in `target` as the plug-in binaries take it in: position independent, with hidden
# symbols and the project's warnings on `sources`.
function(ostravel_build_for_plugins target sources)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    ostravel_hide_symbols(${target})
    ostravel_apply_warning_flags("${sources}")
endfunction()

# A static library of the core: our sources and one compiled copy of the JUCE modules. The
# modules are linked privately, so their sources are not compiled again into every target that
# links the library; the headers and module settings they need are passed on instead.
function(ostravel_add_core_library target)
    add_library(${target} STATIC ${OSTRAVEL_CORE_SOURCES})
    target_include_directories(${target} PUBLIC "${OSTRAVEL_SOURCE_ROOT}")
    target_compile_definitions(${target} PUBLIC ${OSTRAVEL_JUCE_DEFINITIONS})
    target_link_libraries(${target} PRIVATE ${OSTRAVEL_JUCE_MODULES} ${ARGN})
    # The system image libraries Debian's graphics module is built against; the framework's own
    # target functions add these, a plain library has to ask for them.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(${target} PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    ostravel_build_for_plugins(${target} "${OSTRAVEL_CORE_SOURCES}")

    # The demo sounds' table, compiled in (memory/DemoSoundTable.h).
    set(table "${OSTRAVEL_SOURCE_ROOT}/memory/DemoSounds.bin")
    set(embedded "${CMAKE_CURRENT_BINARY_DIR}/${target}_DemoSoundTable.cpp")
    add_custom_command(OUTPUT "${embedded}"
        COMMAND "${CMAKE_COMMAND}" "-DINPUT=${table}" "-DOUTPUT=${embedded}" -DSYMBOL=kDemoSoundTable
                -P "${OSTRAVEL_CMAKE_ROOT}/EmbedBytes.cmake"
        DEPENDS "${table}" "${OSTRAVEL_CMAKE_ROOT}/EmbedBytes.cmake"
        VERBATIM)
    target_sources(${target} PRIVATE "${embedded}")

    # Objects, archived into the core itself: whatever the capture code needs from the rest of
    # the core resolves within one archive, whatever the link order.
    ostravel_add_objects_like_core(${target}_capture ${target} "${OSTRAVEL_CAPTURE_SOURCES}")
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_capture>)
endfunction()

# The editor as a static library on top of `core`, which it links publicly: a program that links it
# gets the plug-in's window from Quarnel::createEditor. Its factory's object is added to the
# sources of every target that links it (see OSTRAVEL_EDITOR_FACTORY_SOURCES above).
function(ostravel_add_editor_library target core)
    add_library(${target} STATIC ${OSTRAVEL_EDITOR_SOURCES})
    target_link_libraries(${target} PUBLIC ${core})
    ostravel_build_for_plugins(${target} "${OSTRAVEL_EDITOR_SOURCES}")

    ostravel_add_objects_like_core(${target}_factory ${core} "${OSTRAVEL_EDITOR_FACTORY_SOURCES}")
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${target}_factory>)
endfunction()

# Object files of `sources`, compiled with the core's headers and settings, for a library or a
# program to take in whole.
function(ostravel_add_objects_like_core target core sources)
    add_library(${target} OBJECT ${sources})
    ostravel_compile_like_core(${target} ${core})
    ostravel_build_for_plugins(${target} "${sources}")
endfunction()

# Gives a target the core's headers, framework headers and module settings without linking the
# core: for the few sources that the host tests share with the core's own targets. The host tests
# link their own copy of the framework, so these must not bring the core's copy with them.
function(ostravel_compile_like_core target core)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${core},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${core},INTERFACE_COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_config_flags)
endfunction()
