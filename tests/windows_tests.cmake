# The tests of the Windows build: the code shared with POSIX systems, martingale-odds'
# libraries among it, the Windows side of standard output against a stand-in for the
# system, and martingale.exe, martingale-lines.exe and martingale-odds.exe run end to end.
# Cross-compiled, they run under wine.
if(CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        if(MARTINGALE_REQUIRE_TOOLS)
            message(FATAL_ERROR "wine is needed to run the Windows tests")
        endif()
        message(WARNING "wine not found: the Windows tests are built but not run")
    endif()
    # GoogleTest built for Windows from its sources by the cross compiler.
    set(MARTINGALE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${MARTINGALE_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
    find_package(GTest REQUIRED)  # MSYS2: mingw-w64-x86_64-gtest
endif()
include(GoogleTest)
include(tools/martingale_odds/portable_tests.cmake)

add_executable(martingale_windows_tests
    ${martingale_portable_tests}
    ${martingale_odds_exact_tests}
    ${martingale_odds_players_tests}
    ${martingale_odds_command_portable_tests}
    support/expected_stream.cpp
    reporting/windows/fake_handle.cpp
    reporting/windows/handle_sink_test.cpp
    program/windows/program_test.cpp
    program/windows/started_program.cpp
    reporting/windows/write_loop_test.cpp
    reporting/vocabulary/windows/write_result_text_test.cpp
    tools/martingale_lines/windows/answers_test.cpp
    tools/martingale_odds/windows/answers_test.cpp
)
target_link_libraries(martingale_windows_tests PRIVATE martingale_test_headers martingale_simulation martingale_reporting_system
                                                      martingale_lines_core martingale_odds_answering martingale_odds_command_line
                                                      martingale_odds_exact martingale_odds_output martingale_odds_players
                                                      martingale_odds_rules martingale_warnings GTest::gtest_main)
target_compile_definitions(martingale_windows_tests PRIVATE MARTINGALE_PROGRAM="$<TARGET_FILE:martingale>"
                                                           MARTINGALE_LINES_PROGRAM="$<TARGET_FILE:martingale-lines>"
                                                           MARTINGALE_ODDS_PROGRAM="$<TARGET_FILE:martingale-odds>"
                                                           MARTINGALE_VERSION="${PROJECT_VERSION}")
add_dependencies(martingale_windows_tests martingale martingale-lines martingale-odds)

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
endif()

# Every run of the tests has a wine prefix of its own in the build folder, made before the
# test program's tests are listed or the first test runs, with one wine server for the whole
# run, and removed after the last test.
if(CMAKE_CROSSCOMPILING)
    find_program(MARTINGALE_WINESERVER wineserver REQUIRED)
    set(wine_prefix_script ${CMAKE_COMMAND} -DPREFIX=${PROJECT_BINARY_DIR}/wine-prefix -DWINE=${MARTINGALE_WINE}
                           -DWINESERVER=${MARTINGALE_WINESERVER} -DLOG=${PROJECT_BINARY_DIR}/wine-prefix.log)
    set(wine_prefix_moment ${CMAKE_CURRENT_LIST_DIR}/support/wine_prefix.cmake)
    add_custom_command(TARGET martingale_windows_tests PRE_LINK
                       COMMAND ${wine_prefix_script} -DMOMENT=listing -P ${wine_prefix_moment} VERBATIM)
    add_test(NAME wine_prefix COMMAND ${wine_prefix_script} -DMOMENT=start -P ${wine_prefix_moment})
    add_test(NAME wine_prefix_removal COMMAND ${wine_prefix_script} -DMOMENT=end -P ${wine_prefix_moment})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 180)
    set_tests_properties(wine_prefix_removal PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60)
endif()
gtest_discover_tests(martingale_windows_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine_prefix)

if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    # Every kernel tier the processor has is offered under wine: the processor is the
    # host's own.
    add_test(NAME windows_kernel_tiers
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:print_block_kernels> -P
                     ${CMAKE_CURRENT_LIST_DIR}/program/windows/kernel_tiers_test.cmake)
    # `martingale.exe | head -n 10`: the program ends once head has gone.
    add_test(NAME windows_reader_gone
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/program/windows/reader_gone_test.sh $<TARGET_FILE:martingale>)
    set_tests_properties(windows_kernel_tiers windows_reader_gone PROPERTIES
                         TIMEOUT 60 FIXTURES_REQUIRED wine_prefix
                         ENVIRONMENT "WINEDEBUG=-all;WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix")
endif()

# No aligned 256-bit move to or from the stack in the program: Windows aligns the stack
# to 16 bytes only, so such a move would fault whenever the slot is not 32-aligned.
find_program(MARTINGALE_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
if(MARTINGALE_OBJDUMP)
    add_test(NAME windows_avx2_stack_moves
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${MARTINGALE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:martingale> -P
                     ${CMAKE_CURRENT_LIST_DIR}/program/windows/unaligned_stack_moves_test.cmake)
    set_tests_properties(windows_avx2_stack_moves PROPERTIES TIMEOUT 60)
elseif(MARTINGALE_REQUIRE_TOOLS)
    message(FATAL_ERROR "objdump is needed to check the program's stack moves")
endif()
