# Makes a fresh wine prefix at PREFIX for a run of the tests, so that nothing a run
# before left in it (registry, files) reaches this one, and keeps its wine server running
# until the run is over: a server that ends a few seconds after its last program would
# race with the next test starting, which then fails with "wine client error".
# With -DSTOP=ON it stops that server instead, at the end of the run.
set(environment ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${PREFIX})
if(STOP)
    execute_process(COMMAND ${environment} ${WINESERVER} -k TIMEOUT 30)
    return()
endif()
execute_process(COMMAND ${environment} ${WINESERVER} -k TIMEOUT 30 OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${environment} ${WINE} wineboot -i RESULT_VARIABLE status TIMEOUT 110)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineboot -i in ${PREFIX} failed: ${status}")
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
