# The wine prefix at PREFIX that one run of the tests uses, from before the test program's
# tests are listed to after the last test, in three moments (MOMENT):
# - listing: before the test program is linked, since its tests are listed under wine right
#   after. A prefix made by wine itself on first use prints what it could not set up without
#   32-bit wine (syswow64's rundll32.exe); made here, that goes to LOG instead. It is made
#   only where there is none, and marked as fresh.
# - start: before the first test. A prefix marked fresh is taken (and the mark removed); any
#   other is made anew, so that nothing a run before left in it (registry, files) reaches this
#   one. Then its wine server is kept running until the run is over: a server that ends a few
#   seconds after its last program would race with the next test starting, which then fails
#   with "wine client error".
# - end: after the last test. The server is stopped and the prefix, some 700 MB, removed.
set(environment ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${PREFIX})
set(fresh_mark ${PREFIX}.fresh)

function(make_prefix)
    execute_process(COMMAND ${environment} ${WINESERVER} -k TIMEOUT 30 OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE_RECURSE ${PREFIX})
    execute_process(COMMAND ${environment} ${WINE} wineboot -i RESULT_VARIABLE status TIMEOUT 110
                    INPUT_FILE /dev/null OUTPUT_FILE ${LOG} ERROR_FILE ${LOG})
    if(NOT status EQUAL 0)
        file(READ ${LOG} output)
        message(FATAL_ERROR "wineboot -i in ${PREFIX} failed: ${status}\n${output}")
    endif()
endfunction()

if(MOMENT STREQUAL "listing")
    if(NOT EXISTS ${PREFIX}/system.reg)
        make_prefix()
        file(TOUCH ${fresh_mark})
    endif()
    return()
endif()

if(MOMENT STREQUAL "end")
    execute_process(COMMAND ${environment} ${WINESERVER} -k TIMEOUT 30)
    file(REMOVE_RECURSE ${PREFIX})
    file(REMOVE ${fresh_mark})
    return()
endif()

if(NOT MOMENT STREQUAL "start")
    message(FATAL_ERROR "MOMENT must be listing, start or end, not \"${MOMENT}\"")
endif()
if(EXISTS ${fresh_mark} AND EXISTS ${PREFIX}/system.reg)
    file(REMOVE ${fresh_mark})
else()
    make_prefix()
endif()
# The server wineboot started ends on its own; then one that stays. It forks away from
# this script with its output in a file, so that the test ends without waiting for it.
execute_process(COMMAND ${environment} ${WINESERVER} -w TIMEOUT 30)
execute_process(COMMAND ${environment} ${WINESERVER} -p RESULT_VARIABLE status TIMEOUT 30 INPUT_FILE /dev/null
                OUTPUT_FILE ${PREFIX}/wineserver.log ERROR_FILE ${PREFIX}/wineserver.log)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineserver -p in ${PREFIX} failed: ${status}")
endif()
# The prefix's own processes (services and the like) come up again under that server,
# started from here too, so that none of them holds the output of a test that would
# otherwise start them.
execute_process(COMMAND ${environment} ${WINE} wineboot RESULT_VARIABLE status TIMEOUT 110 INPUT_FILE /dev/null
                OUTPUT_FILE ${PREFIX}/wineboot.log ERROR_FILE ${PREFIX}/wineboot.log)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineboot in ${PREFIX} failed: ${status}")
endif()
