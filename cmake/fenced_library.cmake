# One library of the project, fenced: its headers are reached only through an include
# folder that holds them alone, so a file that includes a header of a library its target
# does not link fails to build.
#
#   martingale_library(<name> FOLDER <folder> [SUBFOLDERS <subfolder>...] [ROOT <directory>]
#                      [SOURCES <file>...] [LINKS <target>...] [PRIVATE_LINKS <target>...] [TREE])
#
# FOLDER is the library's folder under ROOT (the project's root, above this file, unless given) and also how
# its headers are spelt: "<folder>/<name>.h". SUBFOLDERS belong to the same library, each
# as "<folder>/<subfolder>/<name>.h"; a folder's other subfolders are other libraries.
# SOURCES are named from FOLDER; without them the library is made of headers alone. LINKS are
# the libraries whose headers the library's own headers include, passed on to whoever links
# it; PRIVATE_LINKS those that only its sources use. TREE exposes FOLDER with everything under
# it (the tests' helpers, which are spread over the tests' folders).
#
# The include folder is made at configure time under the build folder, with a symbolic link
# for each header (for TREE, one for the folder); the list of headers is looked at again on
# every build, so that a new header is found without configuring by hand.
get_filename_component(martingale_library_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(martingale_library name)
    cmake_parse_arguments(PARSE_ARGV 1 library "TREE" "FOLDER;ROOT" "SUBFOLDERS;SOURCES;LINKS;PRIVATE_LINKS")
    if(NOT library_FOLDER)
        message(FATAL_ERROR "martingale_library(${name}): FOLDER is needed")
    endif()
    if(NOT library_ROOT)
        set(library_ROOT ${martingale_library_root})
    endif()
    set(headers ${PROJECT_BINARY_DIR}/fenced_headers/${name})
    file(REMOVE_RECURSE ${headers})  # a header gone from the sources goes from here too
    if(library_TREE)
        get_filename_component(parent ${headers}/${library_FOLDER} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${library_ROOT}/${library_FOLDER} ${headers}/${library_FOLDER} SYMBOLIC)
    else()
        set(folders ${library_FOLDER})
        foreach(subfolder IN LISTS library_SUBFOLDERS)
            list(APPEND folders ${library_FOLDER}/${subfolder})
        endforeach()
        foreach(folder IN LISTS folders)
            file(MAKE_DIRECTORY ${headers}/${folder})
            file(GLOB folder_headers CONFIGURE_DEPENDS RELATIVE ${library_ROOT}/${folder} ${library_ROOT}/${folder}/*.h)
            foreach(header IN LISTS folder_headers)
                file(CREATE_LINK ${library_ROOT}/${folder}/${header} ${headers}/${folder}/${header} SYMBOLIC)
            endforeach()
        endforeach()
    endif()

    if(library_SOURCES)
        list(TRANSFORM library_SOURCES PREPEND ${library_ROOT}/${library_FOLDER}/)
        add_library(${name} STATIC ${library_SOURCES})
        target_include_directories(${name} PUBLIC ${headers})
        target_compile_features(${name} PUBLIC cxx_std_20)
        target_link_libraries(${name} PUBLIC ${library_LINKS} PRIVATE ${library_PRIVATE_LINKS} martingale_warnings)
    else()
        if(library_PRIVATE_LINKS)
            message(FATAL_ERROR "martingale_library(${name}): a library of headers alone has no PRIVATE_LINKS")
        endif()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${headers})
        target_compile_features(${name} INTERFACE cxx_std_20)
        target_link_libraries(${name} INTERFACE ${library_LINKS})
    endif()
endfunction()
