# Runs PROGRAM (print_block_kernels.exe) under wine and checks that it offers every
# block kernel tier that this Linux host's processor has, and takes the fastest.
file(READ /proc/cpuinfo cpuinfo)
string(REGEX MATCH "flags[^\n]*" flags "${cpuinfo}")
set(expected portable)
if(flags MATCHES " sse4_1( |$)" AND flags MATCHES " popcnt( |$)")
    string(APPEND expected " sse41")
    if(flags MATCHES " avx2( |$)" AND flags MATCHES " bmi1( |$)" AND flags MATCHES " abm( |$)")
        string(APPEND expected " avx2")  # abm: LZCNT
    endif()
endif()
string(REGEX MATCH "[^ ]+$" fastest "${expected}")
set(expected "supported ${expected}\nchosen ${fastest}")
execute_process(COMMAND wine ${PROGRAM} OUTPUT_VARIABLE offered RESULT_VARIABLE status TIMEOUT 50)
string(REPLACE "\r\n" "\n" offered "${offered}")
string(STRIP "${offered}" offered)
if(NOT status EQUAL 0 OR NOT offered STREQUAL expected)
    message(FATAL_ERROR "under wine the program offers \"${offered}\" (status ${status}), "
                        "the processor has \"${expected}\"")
endif()
message(STATUS "kernels under wine: ${offered}")
