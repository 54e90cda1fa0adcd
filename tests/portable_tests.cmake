# The tests that run alike on POSIX systems and on Windows, for both systems' test programs.
set(martingale_portable_tests
    ${CMAKE_CURRENT_LIST_DIR}/reporting/decimal_digits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reporting/labelled_number_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reporting/progress_line_odometer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reporting/vocabulary/progress_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reporting/standard_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/blocks/block_count_and_walk_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/blocks/block_engine_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/generator_period_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/kernels/block_kernel_choice_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/kernels/block_kernel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/period/loss_window_cursor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/period/lost_series_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/period/period_engine_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/period/period_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/random_source_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulation/series_simulation_test.cpp
    # The Windows text form is made by portable code: its test runs on both systems, under
    # the sanitizers too.
    ${CMAKE_CURRENT_LIST_DIR}/reporting/windows/crlf_form_test.cpp
)
