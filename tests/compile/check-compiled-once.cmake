# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of this project is compiled more than once in one build tree: each
# belongs to exactly one target, and the targets that need it link that target. (The framework's
# own sources are not ours: the host tests build the framework a second time with hosting
# switched on, and the plug-in glue is compiled once per plug-in format.)
#
# Usage: cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<project root>
#              -DBINARY_DIR=<build> -P check-compiled-once.cmake
foreach(variable COMPILE_COMMANDS SOURCE_DIR BINARY_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "usage: cmake -DCOMPILE_COMMANDS=... -DSOURCE_DIR=... -DBINARY_DIR=... -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
endforeach()

file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
if(count EQUAL 0)
    message(FATAL_ERROR "FAIL: ${COMPILE_COMMANDS} lists no compilation")
endif()

file(REAL_PATH "${SOURCE_DIR}" source_dir)
file(REAL_PATH "${BINARY_DIR}" binary_dir)

set(project_sources)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    string(JSON command GET "${commands}" ${index} command)
    file(REAL_PATH "${file}" file)
    string(FIND "${file}" "${source_dir}/" in_source)
    string(FIND "${file}" "${binary_dir}/" in_build)
    if(NOT in_source EQUAL 0 OR in_build EQUAL 0)
        continue()
    endif()
    string(REGEX MATCH " -o [^ ]+" object "${command}")
    string(REPLACE " -o " "" object "${object}")
    string(MD5 key "${file}")
    list(APPEND project_sources "${file}")
    list(APPEND objects_${key} "${object}")
endforeach()

list(LENGTH project_sources compiled)
if(compiled EQUAL 0)
    message(FATAL_ERROR "FAIL: no source of ${source_dir} is compiled in ${binary_dir}")
endif()

set(unique_sources ${project_sources})
list(REMOVE_DUPLICATES unique_sources)
list(LENGTH unique_sources distinct)
set(failures 0)
foreach(file IN LISTS unique_sources)
    string(MD5 key "${file}")
    list(LENGTH objects_${key} times)
    if(times GREATER 1)
        file(RELATIVE_PATH name "${source_dir}" "${file}")
        list(JOIN objects_${key} "\n   " outputs)
        message("FAIL: ${name} is compiled ${times} times:\n   ${outputs}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${distinct} project sources are compiled more than once")
endif()
message("OK: ${distinct} project sources, each compiled once")
