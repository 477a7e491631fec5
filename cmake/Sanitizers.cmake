# SPDX-License-Identifier: GPL-3.0-or-later
# Sanitizer builds: OSTRAVEL_SANITIZER=address builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (and, with clang, the coverage hooks the state fuzzer needs);
# OSTRAVEL_SANITIZER=thread with ThreadSanitizer. The test build configures both as sub-builds
# of this same project (tests/sanitizers) and runs the tests and the stress program in them.
set(OSTRAVEL_SANITIZER "" CACHE STRING "Sanitizer to build with: empty, address (with undefined) or thread")
set_property(CACHE OSTRAVEL_SANITIZER PROPERTY STRINGS "" address thread)

if(OSTRAVEL_SANITIZER STREQUAL "address")
    set(OSTRAVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
elseif(OSTRAVEL_SANITIZER STREQUAL "thread")
    set(OSTRAVEL_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT OSTRAVEL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "OSTRAVEL_SANITIZER must be empty, address or thread, not ${OSTRAVEL_SANITIZER}")
endif()

if(OSTRAVEL_SANITIZER_FLAGS)
    add_compile_options(${OSTRAVEL_SANITIZER_FLAGS} -fno-omit-frame-pointer -g -O1)
    # The instrument's locks check their order, and the commands and the audio callback their
    # threads, in the builds the sanitizer tests run in (processor/LockOrder.h,
    # processor/ThreadRole.h): a wrong nesting or a command on the wrong thread stops the run.
    add_compile_definitions(OSTRAVEL_CHECK_LOCK_ORDER=1 OSTRAVEL_CHECK_THREAD_ROLES=1)
    add_link_options(${OSTRAVEL_SANITIZER_FLAGS})
endif()
