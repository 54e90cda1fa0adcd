# The tests that run alike on POSIX systems and on Windows, for both systems' test programs.
set(martingale_portable_tests
    ${CMAKE_CURRENT_LIST_DIR}/block_count_and_walk_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/block_kernel_choice_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/block_kernel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/block_simulation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/loss_window_cursor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lost_series_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/decimal_digits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/generator_period_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/period_engine_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/period_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/progress_line_odometer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/progress_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_source_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/series_simulation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standard_output_test.cpp
    # The Windows text form is made by portable code: its test runs on both systems, under
    # the sanitizers too.
    ${CMAKE_CURRENT_LIST_DIR}/windows/crlf_form_test.cpp
)
