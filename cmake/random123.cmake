# Random123's counter-based generators (header-only; Debian's librandom123-dev), as the
# interface target martingale_random123. A cross-compiler takes the headers from the build
# machine, through a folder that holds them alone rather than the machine's whole include
# folder.
find_path(MARTINGALE_RANDOM123_INCLUDE Random123/philox.h NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(random123_include ${MARTINGALE_RANDOM123_INCLUDE})
if(CMAKE_CROSSCOMPILING)
    set(random123_include ${PROJECT_BINARY_DIR}/random123_headers)
    file(MAKE_DIRECTORY ${random123_include})
    file(CREATE_LINK ${MARTINGALE_RANDOM123_INCLUDE}/Random123 ${random123_include}/Random123 SYMBOLIC)
endif()
add_library(martingale_random123 INTERFACE)
target_include_directories(martingale_random123 SYSTEM INTERFACE ${random123_include})
