# The tests of martingale-odds' libraries that run alike on POSIX systems and on Windows: the
# exact answers and the rules, the simulated players, and the command line, the answering and
# the answers' forms. The Windows build's test program runs them too (windows_tests.cmake).
# This generator's path is checked against martingale-lines run through a POSIX shell, so
# on POSIX systems alone.
set(martingale_odds_exact_tests
    ${CMAKE_CURRENT_LIST_DIR}/exact/chunked_sum_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exact/exact_answer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exact/fair_terms_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exact/window_sums_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exact/plain_recursion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exact/ruin_bound_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exact/tiny_chance_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rules/table_rules_test.cpp
)
set(martingale_odds_players_tests
    ${CMAKE_CURRENT_LIST_DIR}/players/geometric_gap_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/many_players_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/order_statistic_interval_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/player_draws_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/players_fault_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/players_exact_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/players_law_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/ruin_time_histogram_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/wide_sum_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/players/wilson_interval_test.cpp
)
set(martingale_odds_command_portable_tests
    ${CMAKE_CURRENT_LIST_DIR}/command_line/command_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/answering/answering_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output/answer_forms_test.cpp
)
