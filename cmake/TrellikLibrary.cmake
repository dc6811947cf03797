# trellik_library(NAME DIR [LINK libs...]): one static library made of every .cpp of a folder.
# Sources are globbed so that a new file in a folder needs no edit here.
function(trellik_library name dir)
    cmake_parse_arguments(ARG "" "" "LINK;INCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    if(NOT srcs)
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${stub} "// ${name} has no sources yet.\n")
        set(srcs ${stub})
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# trellik_unity_build(TARGET [ALONE files...]): TARGET's files compiled in batches of eight, each
# batch as one unit (a unity build). The headers a folder's files all include are then parsed, and
# the templates they share instantiated and compiled, once a batch instead of once a file: the
# editor's folders and the test programs compile in 35 to 45% less time. The files of a batch see
# each other's file-local names (static functions, anonymous namespaces, using-directives), so no
# two files of one target may define the same such name: a clash shows as a redefinition or an
# ambiguous call, or, between overloads of one name, as a call that quietly reaches the other
# file's function. Rename the helper, or list the file in ALONE (relative to the calling folder):
# those files are compiled on their own, as before. A file with compile definitions of its own is
# compiled alone anyway. TRELLIK_UNITY_BUILD=OFF compiles every file on its own.
function(trellik_unity_build target)
    if(NOT TRELLIK_UNITY_BUILD)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # g++ takes the files a batch includes for headers, and a class of a header that uses a
    # file's anonymous namespace (a test fixture's helper type) for a fault of that header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    if(ARG_ALONE)
        set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()
