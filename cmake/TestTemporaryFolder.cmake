# SPDX-License-Identifier: GPL-3.0-or-later
# A test run leaves nothing outside its build folder: every test process gets a temporary folder
# inside the build tree as TMPDIR, which the framework's temporary directory (the panel's
# drag-out folders, the tests' scratch folders) and every tool's mktemp (xvfb-run's included)
# follow. The user's own settings (the panel's zoom, the recent kits) follow XDG_CONFIG_HOME,
# so every test process gets a settings folder in the build tree too: a test that opens a kit
# never adds it to the recent kits of whoever runs the suite. Both folders are made at configure
# time and kept, like the rest of the build tree.
set(OSTRAVEL_TEST_TEMPORARY_FOLDER "${PROJECT_BINARY_DIR}/test-temp")
set(OSTRAVEL_TEST_SETTINGS_FOLDER "${PROJECT_BINARY_DIR}/test-config")
file(MAKE_DIRECTORY "${OSTRAVEL_TEST_TEMPORARY_FOLDER}" "${OSTRAVEL_TEST_SETTINGS_FOLDER}")

function(ostravel_set_test_temporary_folder folder settings)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "TMPDIR=${folder}")
        # A test that names its own settings folder keeps it.
        get_property(environment TEST ${test} PROPERTY ENVIRONMENT)
        if(NOT environment MATCHES "XDG_CONFIG_HOME=")
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_CONFIG_HOME=${settings}")
        endif()
    endforeach()
endfunction()

# Gives every test this folder defines, once the whole folder has been read, the build tree's
# temporary folder (a test's properties can only be set in the folder that adds it).
macro(ostravel_tests_use_temporary_folder)
    cmake_language(DEFER CALL ostravel_set_test_temporary_folder "${OSTRAVEL_TEST_TEMPORARY_FOLDER}"
                        "${OSTRAVEL_TEST_SETTINGS_FOLDER}")
endmacro()
