#pragma once

#include <cstdint>
#include <vector>

#include "martingale_odds/players/player_counts.h"
#include "martingale_odds/players/ruin_time_histogram.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// How each player is played: by the skipping simulator, or bet by bet (the reference).
enum class player_method { skipping, bet_by_bet };

struct players_request {
    std::uint64_t players = 1;
    std::uint64_t seed = 1;
    unsigned threads = 0;  // 0: as many as the machine runs at once
    player_method method = player_method::skipping;
    std::vector<std::uint64_t> chart_series;  // where the chart wants the share still playing
};

struct players_result {
    explicit players_result(std::vector<std::uint64_t> chart_series) : counts(std::move(chart_series)) {}

    player_counts counts;
    ruin_time_histogram ruin_series;  // of the ruined players
};

// The threads that a request of 0 stands for: std::thread::hardware_concurrency(), or 1 when
// that is not known.
unsigned default_player_threads();

// Plays players 0 to request.players - 1, each with its own draws from (seed, player index),
// on request.threads threads that take blocks of players in turn. The result holds integers
// only, so it is the same for any number of threads. Memory stays under some megabytes for
// any number of players. The rules must pass rules_fault() and players_fault().
players_result play_players(const table_rules& rules, const players_request& request);

}  // namespace martingale::odds
