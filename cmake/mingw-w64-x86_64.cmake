# Builds martingale.exe for 64-bit Windows with MinGW-w64 GCC, the runtime linked in
# statically so that the program runs alone.
#
# From Linux (Debian's g++-mingw-w64-x86-64-posix) this cross-compiles, and the tests
# run under wine when it is installed. On Windows, in an MSYS2 MinGW64 shell, the same
# file picks that environment's own g++ and the tests run as they are.
if(CMAKE_HOST_WIN32)
    set(CMAKE_C_COMPILER gcc)  # GoogleTest builds C as well
    set(CMAKE_CXX_COMPILER g++)
else()
    set(CMAKE_SYSTEM_NAME Windows)
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
    set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)  # GoogleTest builds C as well
    set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
    set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
    set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

    # Windows programs run under wine, quietly, in a prefix of the build folder's own
    # rather than the user's ~/.wine.
    find_program(MARTINGALE_WINE wine)
    if(MARTINGALE_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR
            ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix ${MARTINGALE_WINE})
    endif()
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
