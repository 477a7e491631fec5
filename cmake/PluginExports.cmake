# SPDX-License-Identifier: GPL-3.0-or-later
# What a plug-in binary exports: its format's entry points and nothing else.
#
# Hidden visibility (ostravel_hide_symbols) keeps our code and the framework's out of the dynamic
# symbol table, but not all of it: the standard library declares its namespace with default
# visibility, which no compiler flag overrides, so every instantiation of one of its templates
# (a std::map of ours, a shared_ptr's control block) would be exported as a weak symbol that
# another plug-in in the same host could bind to; and the linker adds its section markers
# (_edata, _end, __bss_start). A version script names the entry points and makes the rest local.
function(ostravel_export_only target)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
    list(JOIN ARGN ";\n        " entry_points)
    # Written only when it changes, so a re-configure does not relink the plug-in.
    file(CONFIGURE OUTPUT "${script}"
        CONTENT "{\n    global:\n        ${entry_points};\n    local:\n        *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()
