# The plug-in's own sources, one folder per subsystem. Globbed so that adding a file to a
# subsystem needs no edit here; CONFIGURE_DEPENDS re-runs the glob at build time.
file(GLOB_RECURSE OSTRAVEL_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/../source/*.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../source/*.h")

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
