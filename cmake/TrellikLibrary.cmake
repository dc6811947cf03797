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
