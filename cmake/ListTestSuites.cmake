# Writes CTEST_FILE: one test per suite that TEST_EXECUTABLE lists, run with a filter of its own,
# in TEST_WORKING_DIR, with the environment in TEST_ENV_FILE. Run after each link of the program.
# A test is named "program:Suite": two programs may each have a suite of one name.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${TEST_WORKING_DIR}
    TIMEOUT 60
    RESULT_VARIABLE result
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    file(REMOVE ${CTEST_FILE})
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()
file(READ ${TEST_ENV_FILE} environment)

# A suite line starts in the first column and ends with a dot (a typed or parameterised suite's
# line may go on with a comment); its tests follow, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
        set(suite ${CMAKE_MATCH_1})
        get_filename_component(program ${TEST_EXECUTABLE} NAME)
        set(name "${program}:${suite}")
        string(APPEND content
            "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]")
        if(NOT environment STREQUAL "")
            string(APPEND content " ENVIRONMENT [==[${environment}]==]")
        endif()
        string(APPEND content ")\n")
    endif()
endforeach()
file(WRITE ${CTEST_FILE} "${content}")
