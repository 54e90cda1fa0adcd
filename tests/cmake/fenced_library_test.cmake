# A header of a library that a target does not link is a build error; linking the library
# makes the same source build. Each case configures the tiny project in fence_check/ in a
# folder of its own under WORK and builds its one source.
#
#   cmake -DMARTINGALE_SOURCE_DIR=... -DWORK=... -DCXX=... -P fenced_library_test.cmake
set(cases
    # header                                   linked                   builds
    "simulation/period/period_engine.h|martingale_reporting|NO"
    "simulation/period/period_engine.h|martingale_vocabulary|NO"
    "simulation/period/period_engine.h|martingale_simulation|YES"
    "reporting/output_stream.h|martingale_simulation|NO"
    "reporting/output_stream.h|martingale_reporting|YES"
    "reporting/posix/descriptor_sink.h|martingale_reporting|NO"
    "reporting/posix/descriptor_sink.h|martingale_reporting_posix|YES"
    "reporting/vocabulary/progress_line.h|martingale_warnings|NO"
    "reporting/vocabulary/progress_line.h|martingale_vocabulary|YES"
    # a library of headers alone (the Windows side, elsewhere than on Windows)
    "simulation/period/period_engine.h|martingale_reporting_windows|NO"
    "reporting/windows/crlf_form.h|martingale_reporting_windows|YES"
    # a library whose sources alone link another
    "reporting/output_stream.h|private_user|NO"
    "private_user/user.h|private_user|YES")
set(failures "")
set(number 0)
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 header)
    list(GET fields 1 linked)
    list(GET fields 2 builds)
    math(EXPR number "${number} + 1")
    set(build ${WORK}/case_${number})
    file(REMOVE_RECURSE ${build})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -G Ninja -S ${CMAKE_CURRENT_LIST_DIR}/fence_check -B ${build}
                -DCMAKE_CXX_COMPILER=${CXX} -DMARTINGALE_SOURCE_DIR=${MARTINGALE_SOURCE_DIR}
                -DHEADER=${header} -DLINKED=${linked}
        RESULT_VARIABLE configured OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output)
    if(NOT configured EQUAL 0)
        string(APPEND failures "\n${header} with ${linked}: the tiny project did not configure:\n${configure_output}")
        continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target includer
                    RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
    if(builds AND NOT built EQUAL 0)
        string(APPEND failures "\n${header} with ${linked}: should build, but:\n${build_output}")
    elseif(NOT builds AND built EQUAL 0)
        string(APPEND failures "\n${header} with ${linked}: built, though the target does not link its library")
    elseif(NOT builds AND NOT build_output MATCHES "${header}: No such file or directory")
        string(APPEND failures "\n${header} with ${linked}: failed, but not for want of the header:\n${build_output}")
    endif()
endforeach()

# A header added to a library after configuring is found by the next build, with no
# configuring by hand: the tiny project is configured to include it before it exists.
set(build ${WORK}/added_header)
file(REMOVE_RECURSE ${build})
execute_process(
    COMMAND ${CMAKE_COMMAND} -G Ninja -S ${CMAKE_CURRENT_LIST_DIR}/fence_check -B ${build}
            -DCMAKE_CXX_COMPILER=${CXX} -DMARTINGALE_SOURCE_DIR=${MARTINGALE_SOURCE_DIR}
            -DHEADER=private_user/added.h -DLINKED=private_user
    RESULT_VARIABLE configured OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output)
if(NOT configured EQUAL 0)
    string(APPEND failures "\nadded header: the tiny project did not configure:\n${configure_output}")
else()
    file(WRITE ${build}/own/private_user/added.h "int added();\n")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target includer
                    RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
    if(NOT built EQUAL 0)
        string(APPEND failures "\na header added after configuring is not found by the next build:\n${build_output}")
    endif()
endif()

# A folder dropped from a library takes its headers out of the library's include folder at
# the next configuring, though they are still in the sources.
set(build ${WORK}/dropped_folder)
file(REMOVE_RECURSE ${build})
foreach(with_extra ON OFF)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -G Ninja -S ${CMAKE_CURRENT_LIST_DIR}/fence_check -B ${build}
                -DCMAKE_CXX_COMPILER=${CXX} -DMARTINGALE_SOURCE_DIR=${MARTINGALE_SOURCE_DIR}
                -DHEADER=private_user/extra/more.h -DLINKED=private_user -DWITH_EXTRA=${with_extra}
        RESULT_VARIABLE configured OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target includer
                    RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
    if(NOT configured EQUAL 0)
        string(APPEND failures "\ndropped folder: the tiny project did not configure:\n${configure_output}")
    elseif(with_extra AND NOT built EQUAL 0)
        string(APPEND failures "\na header of a library's subfolder is not found:\n${build_output}")
    elseif(NOT with_extra AND built EQUAL 0)
        string(APPEND failures "\na header of a folder dropped from its library is still found")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
