# Makes a fresh wine prefix at PREFIX for a run of the tests, so that nothing a run
# before left in it (registry, files) reaches this one.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${PREFIX} ${WINE} wineboot -i
                RESULT_VARIABLE status TIMEOUT 110)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineboot -i in ${PREFIX} failed: ${status}")
endif()
