# trellik_test_suites(TARGET [ENVIRONMENT var=value...]): one CTest test per GoogleTest suite of
# TARGET, found by listing the program's tests after each link (as gtest_discover_tests does for
# single tests). A suite's tests run in one process, in their order in the file: that is how they
# are written to run, and each process of a sanitizer build pays a fixed start and exit (globals
# registered, the leak scan) that one process per test paid over two thousand times.
# A test is named "program:Suite": `ctest -R Suite` runs a suite; one test alone: the program
# with --gtest_filter=Suite.Test.
set(TRELLIK_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(trellik_test_suites target)
    cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    # The environment goes through a file: a list on the command line would lose its semicolons.
    set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_env.txt)
    file(CONFIGURE OUTPUT ${env_file} CONTENT "${ARG_ENVIRONMENT}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D TEST_ENV_FILE=${env_file}
            -D CTEST_FILE=${ctest_file}
            -P ${TRELLIK_LIST_SUITES_SCRIPT}
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    # A change of the listing script links the program again, so its tests are listed again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TRELLIK_LIST_SUITES_SCRIPT})
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
