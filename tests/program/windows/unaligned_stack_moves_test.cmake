# Fails if PROGRAM holds an aligned 256-bit move to or from a stack slot. Windows x64
# keeps the stack 16-byte aligned only, and MinGW-w64 GCC does not realign it for
# 32-byte slots, so such a move faults whenever the slot lands off a 32-byte boundary.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${PROGRAM} OUTPUT_VARIABLE code RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n]*vmov(dqa|dqa32|dqa64|aps|apd)[ \t]+[^\n]*%ymm[^\n]*\\(%r[sb]p\\)[^\n]*|[^\n]*vmov(dqa|dqa32|dqa64|aps|apd)[ \t]+[^\n]*\\(%r[sb]p\\)[^\n]*%ymm[^\n]*"
       faulting "${code}")
if(faulting)
    list(JOIN faulting "\n" listed)
    message(FATAL_ERROR "aligned 256-bit moves on the stack:\n${listed}")
endif()
string(REGEX MATCHALL "%ymm" ymm_uses "${code}")
list(LENGTH ymm_uses count)
if(count EQUAL 0)
    message(FATAL_ERROR "no 256-bit instruction in ${PROGRAM}: is the AVX2 kernel built in?")
endif()
message(STATUS "${count} uses of 256-bit registers, none an aligned move on the stack")
